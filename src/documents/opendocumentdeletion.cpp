#include "documents/opendocumentdeletion.h"

#include "data/database.h"
#include "data/storedvalues.h"
#include "data/transactionguard.h"
#include "platform/eventlog.h"
#include "platform/numbers.h"

DeleteOutcome OpenDocumentDeletion::deleteOpenDocument(Database& db, const QString& number) {
    const QString key = stored::text(number);
    TransactionGuard guard(db);
    const auto total = db.scalar(QStringLiteral("select 金额合计 from 销售主 where 单号=?"), {key});
    // The conditional delete waits for a till that is approving the document right now and
    // then leaves the approved header alone; the header still there tells us so.
    db.write(QStringLiteral("delete from 销售主 where 单号=? and 审核标志=?"),
             {key, stored::kOpen});
    if (db.exists(QStringLiteral("select 1 from 销售主 where 单号=?"), {key})) {
        return DeleteOutcome::ApprovedElsewhere;
    }
    db.write(QStringLiteral("delete from 销售子 where 单号=?"), {key});
    guard.commit();
    if (total) {
        eventlog::info(QStringLiteral("sale"), QStringLiteral("deleted open document %1 total %2")
                                                   .arg(key, num::general(total->toDouble())));
    }
    return DeleteOutcome::Deleted;
}
