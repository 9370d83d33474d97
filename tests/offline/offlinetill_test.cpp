#include "offline/offlinetill.h"

#include "data/database.h"

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<OfflineTill> openTill(const QTemporaryDir& dir) {
    auto till = std::make_unique<OfflineTill>(
        7,
        DocumentStation{dir.path() + QLatin1Char('/'), QStringLiteral("yyyy-MM-dd"),
                        QStringLiteral("till-7")},
        [](QString*) -> std::unique_ptr<Database> { return nullptr; });
    QString error;
    EXPECT_TRUE(till->open(&error)) << error.toStdString();
    return till;
}

}  // namespace

// A document's number and a card payment's codes are issued without a journal entry; a till
// that goes down and comes back within the same second must not issue them again.
TEST(OfflineTillTest, ATillStartedAgainAtOnceIssuesNoNumberOrCodeTwice) {
    QTemporaryDir dir;
    QSet<QString> issued;
    for (int start = 0; start < 3; ++start) {
        auto till = openTill(dir);
        const QDateTime now = QDateTime::currentDateTime();
        const QString number = till->newNumber(now);
        const SaleCodes codes = till->newCodes(now);
        for (const QString& code : {number.mid(3), codes.receipt.mid(2)}) {
            EXPECT_FALSE(issued.contains(code)) << "start " << start << ": " << code.toStdString();
            issued.insert(code);
        }
    }
}
