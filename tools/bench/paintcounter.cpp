/*
 * An event filter on the whole application that, while counting is on, intercepts paint events,
 * delivers each one itself to time it, and adds its count, pixel area and nanoseconds to a tally
 * keyed by a widget name. mostPainted ranks those tallies by total time for the report. The filter
 * is installed in the constructor and removed in the destructor, so the application object must
 * exist for the counter's whole life.
 */
#include "paintcounter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPaintEvent>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

PaintCounter::PaintCounter() {
    QCoreApplication::instance()->installEventFilter(this);
}

PaintCounter::~PaintCounter() {
    QCoreApplication::instance()->removeEventFilter(this);
}

// Uses objectName when set, otherwise the parent's objectName and the class, e.g.
// "saleGrid/QScrollBar"; unnamed widgets of one class under one parent thus share a tally.
QString PaintCounter::nameOf(const QObject* widget) {
    const QString className = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) {
        return widget->objectName();
    }
    return widget->parent() ? widget->parent()->objectName() + QLatin1Char('/') + className
                            : className;
}

bool PaintCounter::eventFilter(QObject* watched, QEvent* event) {
    // m_inside keeps the event re-sent below from being counted a second time when it passes
    // through this filter again.
    if (!m_counting || m_inside || event->type() != QEvent::Paint) {
        return false;
    }
    ++m_total;
    Tally& tally = m_byWidget[nameOf(watched)];
    ++tally.count;
    // The rectangles of a region do not overlap, so their areas add up to the repainted area:
    // 100x20 plus 50x10 gives 2500 pixels.
    for (const QRect& rect : static_cast<QPaintEvent*>(event)->region()) {
        tally.pixels += qint64(rect.width()) * rect.height();
    }
    // Delivered here, with every filter of the widget, inside the painter its window set up for
    // it, so that the time is the widget's own: its children get paint events of their own.
    m_inside = true;
    QElapsedTimer timer;
    timer.start();
    QCoreApplication::sendEvent(watched, event);
    tally.nanoseconds += timer.nsecsElapsed();
    m_inside = false;
    // The event was already delivered above; returning true keeps Qt from delivering it again.
    return true;
}

QString PaintCounter::mostPainted(int count) const {
    std::vector<std::pair<Tally, QString>> ranked;
    for (auto it = m_byWidget.cbegin(); it != m_byWidget.cend(); ++it) {
        ranked.emplace_back(it.value(), it.key());
    }
    // Ranked by total time, not time per event, so a widget painted often can outrank one painted
    // once but slowly.
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        return a.first.nanoseconds > b.first.nanoseconds;
    });
    QStringList shown;
    // A stored tally always has a count of at least 1, being created and incremented in the same
    // call, so the divisions below never divide by zero.
    for (int i = 0; i < count && i < int(ranked.size()); ++i) {
        const auto& [tally, name] = ranked[size_t(i)];
        shown << QStringLiteral("%1: %2 paints of %3 px, %4 us each")
                     .arg(name)
                     .arg(tally.count)
                     .arg(tally.pixels / tally.count)
                     .arg(tally.nanoseconds / 1000 / tally.count);
    }
    return shown.join(QStringLiteral("; "));
}
