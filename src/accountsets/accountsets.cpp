/*
 * Keeps the catalogue connection, the listed rows and at most one open data module, and shares
 * that module through the context's data pointer. reload reads nothing until openCatalogue has
 * succeeded, and every index-based call goes through row(). Deleting renames the set's folder
 * before removing its catalogue row, then rereads the list by code, so indexes held by a caller
 * may name other rows afterwards. Opening writes the data source setting first, then creates the
 * module and publishes it only once it may run.
 */
#include "accountsets/accountsets.h"

#include "accountsets/accountsetfolders.h"
#include "data/dberror.h"
#include "data/tdata.h"
#include "operators/operatorcache.h"
#include "platform/appcontext.h"
#include "platform/eventlog.h"
#include "platform/messages.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kNeverOnline =
    QStringLiteral("\n此账套还没有在本机联网使用过，本机没有可离线使用的资料，不能离线打开。");

}  // namespace

AccountSets::AccountSets(AppContext& context, OdbcSource source)
    : m_context(context), m_source(std::move(source)) {}

AccountSets::~AccountSets() {
    // Clears the context's pointer only when it still names this module, so a pointer set
    // elsewhere is left alone.
    if (m_data && m_context.data == m_data.get()) {
        m_context.data = nullptr;
    }
}

QString AccountSets::catalogueFile(const QString& programFolder) {
    return programFolder + QStringLiteral("myztdb.mdb");
}

bool AccountSets::openCatalogue() {
    QString error;
    m_catalogue = Catalogue::open(catalogueFile(m_context.programFolder), &error);
    if (!m_catalogue) {
        m_context.messages->error(QStringLiteral("打开套账数据库失败，请检查!"));
        return false;
    }
    return true;
}

void AccountSets::reload(bool orderedByCode) {
    m_rows.clear();
    if (!m_catalogue) {
        return;
    }
    try {
        m_rows = m_catalogue->rows(orderedByCode);
    } catch (const DbError& e) {
        m_context.messages->error(e.message());
    }
}

const AccountSetRow* AccountSets::row(int index) const {
    // Any index outside 0..size-1, including -1 on an empty list, gives nullptr, which each caller
    // treats as "do nothing".
    if (index < 0 || index >= m_rows.size()) {
        return nullptr;
    }
    return &m_rows.at(index);
}

bool AccountSets::remove(int index, const QDateTime& now) {
    const AccountSetRow* selected = row(index);
    if (!selected || selected->ztcode.isEmpty()) {
        return false;
    }
    if (AccountSetFolders::isDemo(*selected)) {
        m_context.messages->error(QStringLiteral("演示账套不能删除！"));
        return false;
    }
    const QString code = selected->ztcode;
    if (!m_context.messages->askYesNo(QStringLiteral("警告!!!确认删除此账套？"),
                                      QStringLiteral("警告"), true)) {
        return false;
    }
    // The folder is renamed before the row is deleted: a failed rename is ignored, while a failed
    // delete returns false with the folder already renamed.
    retireFolder(code, now);
    try {
        m_catalogue->remove(code);
    } catch (const DbError& e) {
        m_context.messages->error(e.message());
        return false;
    }
    reload(true);
    m_context.messages->show(QStringLiteral("删除成功"));
    return true;
}

// A folder that cannot be renamed (missing, in use, the new name taken) stays as it is; the
// set is deleted from the catalogue all the same.
void AccountSets::retireFolder(const QString& code, const QDateTime& now) {
    const QString folder = AccountSetFolders::folderToRetire(m_context.programFolder, code);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        return;
    }
    // The stamp is appended with no separator, so ZT005 becomes ZT005 followed by 14 digits; the
    // rename's result is not checked.
    QDir().rename(folder, folder + AccountSetFolders::retirementStamp(now));
}

bool AccountSets::open(int index) {
    const AccountSetRow* selected = row(index);
    // A second open while a module exists is refused; releaseData must come first.
    if (!selected || m_data) {
        return false;
    }
    const QString folder = AccountSetFolders::folderOf(*selected, m_context.programFolder);
    if (!pointDataSourceAt(folder)) {
        return false;
    }
    QString error;
    DbError::Kind why = DbError::Kind::Refused;
    m_data =
        Tdata::create(m_source, m_context.station, &error, &why, Database::Unreached::ConnectLater);
    QString reason;
    // ConnectLater lets create succeed without the server. Such a module is kept only when the
    // set's folder holds the operator cache; otherwise it is dropped and kNeverOnline is appended
    // to the reason.
    if (m_data && !m_data->serverReachedAtStart() && !mayStartWithoutServer(folder)) {
        m_data.reset();
        reason = kNeverOnline;
    }
    if (!m_data) {
        // Why, when it is one the cashier can act on; the engine's text is in the log.
        reason = DbError::openFailureReason(why) + reason;
        m_context.messages->error(QStringLiteral("数据库出错!") +
                                  (reason.isEmpty() ? QString() : QLatin1Char('\n') + reason));
        return false;
    }
    m_data->setAccountSetFolder(folder);
    // Published only after the folder is set, so readers of context.data see a module already
    // bound to its set.
    m_context.data = m_data.get();
    return true;
}

// A till goes on without its server only with what it kept while it reached it: the operators
// who signed on there. A set never used here with the server cannot even sign anyone on.
bool AccountSets::mayStartWithoutServer(const QString& folder) {
    if (QFileInfo(OperatorCache::fileIn(folder)).isFile()) {
        eventlog::info(QStringLiteral("database"),
                       QStringLiteral("server not reached; the account set opens on what the "
                                      "till kept"));
        return true;
    }
    eventlog::error(QStringLiteral("database"),
                    QStringLiteral("server not reached and nothing kept for %1").arg(folder));
    return false;
}

bool AccountSets::pointDataSourceAt(const QString& folder) {
    // The file name is appended directly, so this relies on folderOf returning a folder that ends
    // with "/".
    if (m_source.setValue(QStringLiteral("DatabaseFile"), folder + QStringLiteral("SMDT.db"))) {
        return true;
    }
    m_context.messages->error(QStringLiteral("无法写入数据源 %1 的设置：%2")
                                  .arg(QLatin1String(OdbcSource::kName), m_source.filePath()));
    return false;
}

void AccountSets::releaseData() {
    // The context pointer is cleared before the module is destroyed, so it never dangles.
    m_context.data = nullptr;
    m_data.reset();
}
