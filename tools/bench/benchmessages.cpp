/*
 * Records each message the screen would show as one text, prefixed by its kind, and answers every
 * question Yes; take hands the texts over and leaves the list empty.
 */
#include "benchmessages.h"

void BenchMessages::show(const QString& text) {
    m_texts << text;
}

void BenchMessages::error(const QString& text) {
    m_texts << QStringLiteral("error: ") + text;
}

void BenchMessages::warn(const QString& text, const QString& title) {
    m_texts << QStringLiteral("warning: ") + title + QStringLiteral(": ") + text;
}

bool BenchMessages::askYesNo(const QString& text, const QString& title, bool warning) {
    Q_UNUSED(warning);
    m_texts << QStringLiteral("asked: ") + title + QStringLiteral(": ") + text;
    return true;
}

QStringList BenchMessages::take() {
    QStringList texts;
    texts.swap(m_texts);
    return texts;
}
