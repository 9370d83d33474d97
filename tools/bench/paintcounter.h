#pragma once

#include <QHash>
#include <QObject>
#include <QString>

// Counts the paint events the application delivers while it is switched on, by widget, with
// the area and the time each took, to show what one scan repaints and what that costs.
class PaintCounter : public QObject {
    Q_OBJECT

public:
    PaintCounter();
    ~PaintCounter() override;

    void setCounting(bool on) { m_counting = on; }
    int total() const { return m_total; }
    // The widgets that took the longest painting: name, paint events, pixels and microseconds
    // per event.
    QString mostPainted(int count) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QString nameOf(const QObject* widget);

    bool m_counting = false;
    int m_total = 0;
    bool m_inside = false;
    struct Tally {
        int count = 0;
        qint64 pixels = 0;
        qint64 nanoseconds = 0;
    };
    QHash<QString, Tally> m_byWidget;
};
