/*
 * Keeps scanner keys in one string in which each kEnter ends an entry. keep appends, takeEntry
 * cuts off everything up to and including the first kEnter, and takeRest empties whatever follows
 * the last one.
 */
#include "sale/typeahead.h"

bool TypeAhead::keep(QChar ch) {
    if (ch == kEnter) {
        // Enter is kept only after text. A leading Enter, or a second one in a row, is dropped, so
        // takeEntry never yields an empty entry.
        const bool textPending = !m_keys.isEmpty() && !m_keys.endsWith(kEnter);
        if (textPending) {
            m_keys += kEnter;
        }
        return textPending;
    }
    if (!ch.isPrint() || ch.isSpace()) {
        return false;
    }
    m_keys += ch;
    return true;
}

std::optional<QString> TypeAhead::takeEntry() {
    const qsizetype end = m_keys.indexOf(kEnter);
    if (end < 0) {
        return std::nullopt;
    }
    const QString entry = m_keys.left(end);
    m_keys.remove(0, end + 1);
    return entry;
}

QString TypeAhead::takeRest() {
    QString rest;
    rest.swap(m_keys);
    return rest;
}
