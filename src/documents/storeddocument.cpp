/*
 * Maps the approval flag to its status text; only a trimmed "1" reads as approved.
 */
#include "documents/storeddocument.h"

QString StoredDocument::statusText() const {
    return approvalFlag.trimmed() == QStringLiteral("1") ? QStringLiteral("已审核")
                                                         : QStringLiteral("未审核");
}
