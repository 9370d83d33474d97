/*
 * Caches the Look last painted and lets range and value changes reach QScrollBar only when they
 * alter that Look. All other slider changes always pass through and refresh the cache.
 */
#include "sale/ui/steadyscrollbar.h"

#include <QStyle>
#include <QStyleOptionSlider>

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent), m_shown(look()) {}

void SteadyScrollBar::sliderChange(SliderChange change) {
    const bool moved = change == SliderRangeChange || change == SliderValueChange;
    const Look now = look();
    // Skipping the base call also skips the update it would request, which is what saves the
    // repaint.
    if (!moved || now != m_shown) {
        m_shown = now;
        QScrollBar::sliderChange(change);
    }
}

void SteadyScrollBar::resizeEvent(QResizeEvent* event) {
    QScrollBar::resizeEvent(event);
    // A resize moves the handle rectangle, so the cache is taken again after the base class has
    // handled the new size.
    m_shown = look();
}

SteadyScrollBar::Look SteadyScrollBar::look() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return {
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
        value() == minimum(), value() == maximum()};
}
