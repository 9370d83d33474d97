#pragma once

#include "sale/typeahead.h"

#include <QObject>

#include <functional>

class QWidget;

// Keeps what a scanner types into a message box of the sale screen while a code-box entry is
// handled (TypeAhead): printable keys pressed in such a box are kept instead of being lost
// there; Enter still closes it. Watches the application only while a handler runs.
class ScanTypeAhead : public QObject {
    Q_OBJECT

public:
    explicit ScanTypeAhead(QWidget* screen);

    // Runs `handler`, keeping the keys typed into message boxes it shows.
    void collectDuring(const std::function<void()>& handler);
    TypeAhead& kept() { return m_kept; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inMessageBox(QObject* watched) const;

    QWidget* m_screen;
    TypeAhead m_kept;
    int m_depth = 0;
};
