/*
 * Builds the return remark from the prefix and trimmed number, and reads it back, empty without
 * the prefix.
 */
#include "salemodel/returnremark.h"

namespace returnremark {

namespace {

const QString kPrefix = QStringLiteral("退货 原单号:");

}  // namespace

QString of(const QString& originalNumber) {
    return kPrefix + originalNumber.trimmed();
}

QString originalOf(const QString& remark) {
    const QString text = remark.trimmed();
    return text.startsWith(kPrefix) ? text.mid(kPrefix.size()).trimmed() : QString();
}

}  // namespace returnremark
