#pragma once

#include <QScrollBar>

// A scroll bar that repaints only when what it shows changes. The grid's vertical bar gets a
// new range and value with every line a scan adds once the grid is full; past a few dozen
// lines neither moves its handle by a whole pixel, yet a plain scroll bar repaints all of
// itself each time, which cost a scan as much as the rest of its painting.
class SteadyScrollBar : public QScrollBar {
    Q_OBJECT

public:
    SteadyScrollBar(Qt::Orientation orientation, QWidget* parent);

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

    Look m_shown;
};
