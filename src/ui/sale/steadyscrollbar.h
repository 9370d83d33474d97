#pragma once

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTimer>

// A scroll bar that repaints only when what it shows changes, and, while lines are being
// scanned, only once the scanner pauses. The grid's vertical bar gets a new range and value
// with every line a scan adds once the grid is full; a plain scroll bar repaints all of itself
// each time, which cost a scan as much as the rest of its painting. The cashier reads the new
// line and the total, not the bar: its handle follows when the scans pause (kPauseMs), and
// at the latest kLongestDelayMs after it moved. Moved by the cashier's own hand (dragged, or
// the pointer over it), it follows at once.
class SteadyScrollBar : public QScrollBar {
    Q_OBJECT

public:
    static constexpr int kPauseMs = 200;
    static constexpr int kLongestDelayMs = 1000;

    SteadyScrollBar(Qt::Orientation orientation, QWidget* parent);

    // Whether a move waits to be drawn.
    bool repaintPending() const { return m_pending.isActive(); }

protected:
    void sliderChange(SliderChange change) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What a repaint would draw differently: where the handle is, and whether the bar stands
    // at either end (the style may grey the arrow there).
    struct Look {
        QRect handle;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Look&) const = default;
    };
    Look look() const;
    void repaintMoved();

    Look m_shown;
    QTimer m_pending;
    // Since the first move that waits.
    QElapsedTimer m_waiting;
};
