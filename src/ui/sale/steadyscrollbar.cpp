/*
 * Splits slider changes in two: a change made by hand, or one that is no move, is drawn at once;
 * any other move is compared with the last drawn look and its repaint left to a single-shot timer,
 * served by repaintMoved.
 */
#include "ui/sale/steadyscrollbar.h"

#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent), m_shown(look()) {
    m_pending.setSingleShot(true);
    connect(&m_pending, &QTimer::timeout, this, &SteadyScrollBar::repaintMoved);
}

void SteadyScrollBar::sliderChange(SliderChange change) {
    const bool moved = change == SliderRangeChange || change == SliderValueChange;
    if (!moved || isSliderDown() || underMouse()) {
        m_pending.stop();
        m_shown = look();
        QScrollBar::sliderChange(change);
        return;
    }
    if (look() == m_shown) {
        // Back where it is drawn (or moved by less than a pixel): nothing to repaint.
        m_pending.stop();
        return;
    }
    if (!m_pending.isActive()) {
        // Started only by the first move of a wait, so the longest delay counts from that move.
        m_waiting.start();
    }
    // At 700 ms waiting the timer gets min(1000-700, 200) = 200 ms; at 900 ms, 100; past 1000 ms,
    // 0, firing at once.
    m_pending.start(int(std::clamp<qint64>(kLongestDelayMs - m_waiting.elapsed(), 0, kPauseMs)));
}

void SteadyScrollBar::repaintMoved() {
    m_shown = look();
    QScrollBar::sliderChange(SliderValueChange);
}

void SteadyScrollBar::resizeEvent(QResizeEvent* event) {
    QScrollBar::resizeEvent(event);
    // A resize repaints the bar anyway, so any pending move is dropped.
    m_pending.stop();
    m_shown = look();
}

SteadyScrollBar::Look SteadyScrollBar::look() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return {
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
        value() == minimum(), value() == maximum()};
}
