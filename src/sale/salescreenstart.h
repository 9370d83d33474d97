#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class Database;

// The data the sale screen reads and writes when it is created and shown. DbError propagates.
namespace salescreenstart {

inline const QString kWalkInCode = QStringLiteral("SCPOS01");
inline const QString kWalkInName = QStringLiteral("商场POS直接客户");
inline const QString kNoPayDestination =
    QStringLiteral("请先在后台[POS销售默认参数设置]设置收款去向!");
inline const QString kNoWarehouse =
    QStringLiteral("请先在后台[POS销售默认参数设置]-设置前台销售扣库仓库资料!");

// Every front-desk sale is booked to the walk-in customer: inserted once, with its 29 columns.
void ensureWalkInCustomer(Database& db);
// The salespeople's names, by name.
QStringList salespeople(Database& db);

// The front-desk defaults row (默认资料表 where 指针 = '商场POS'), trimmed.
struct PosDefaults {
    QString warehouse;       // POS仓库
    QString payDestination;  // 收款去向
};

// Reads the defaults into `defaults` (left empty without a row) and checks them: the
// warehouse must exist as a 货位, the receiving account and the warehouse must be set. The
// message of the first failing check, or an empty text.
QString readPosDefaults(Database& db, PosDefaults& defaults);

// What the screen read at its last start with the server, kept in the account set's folder
// (keptFile) so that a till whose server cannot be reached starts on it. Nothing secret.
struct Kept {
    QStringList salespeople;
    PosDefaults defaults;
};
// "<folder>salescreen.kept"; `accountSetFolder` ends with "/".
QString keptFile(const QString& accountSetFolder);
// Replaces the file whole; false with `error` when it cannot be written.
bool keep(const QString& file, const Kept& kept, QString* error);
// nullopt when nothing was kept (or the file is not such a file: the log says so).
std::optional<Kept> kept(const QString& file);

}  // namespace salescreenstart
