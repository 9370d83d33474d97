/*
 * Drops control characters and cuts typed text to kMaxLength characters.
 */
#include "common/searchtext.h"

namespace searchtext {

QString cleaned(const QString& typed) {
    QString text;
    text.reserve(qMin(typed.size(), qsizetype(kMaxLength)));
    for (const QChar ch : typed) {
        if (ch.category() != QChar::Other_Control) {
            text.append(ch);
        }
    }
    if (text.size() > kMaxLength) {
        text.truncate(kMaxLength);
        // Dropping a dangling high surrogate leaves 63 characters.
        if (text.back().isHighSurrogate()) {
            text.chop(1);
        }
    }
    return text;
}

}  // namespace searchtext
