#pragma once

#include "accountsets/catalogue.h"
#include "platform/odbcsource.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

struct AppContext;
class Tdata;

// The account-set selection behind the first screen: the catalogue connection, the listed
// rows, deleting a set and opening one (pointing the data source at its database and creating
// the data module). Rows are addressed by their place in the list; a place outside the list
// (an empty list has no selected row) does nothing, so neither the program folder itself nor
// an empty code is ever acted on.
class AccountSets {
public:
    explicit AccountSets(AppContext& context, OdbcSource source = OdbcSource());
    ~AccountSets();
    AccountSets(const AccountSets&) = delete;
    AccountSets& operator=(const AccountSets&) = delete;

    // Opens myztdb.mdb in the program folder; reports "打开套账数据库失败，请检查!" when it
    // cannot. SQLite files carry no password, so the station's cataloguePassword is not used.
    bool openCatalogue();
    // nullptr when the catalogue could not be opened.
    Catalogue* catalogue() const { return m_catalogue.get(); }

    // Reads the list: the table's own order at start, by code after every change.
    void reload(bool orderedByCode);
    const QList<AccountSetRow>& rows() const { return m_rows; }
    const AccountSetRow* row(int index) const;

    // Deletes the set at `index` after the warning question; its folder in the program
    // folder is renamed with the stamp of `now`, nothing is erased from disk.
    bool remove(int index, const QDateTime& now = QDateTime::currentDateTime());
    // Writes DatabaseFile into the data source, creates the data module and records it in
    // the context with the set's folder. Reports "数据库出错!" when the database does not open;
    // a server out of reach opens the set over a connection made later, when the till has
    // kept operators of the set (it has been used here with the server), and refuses it with
    // the reason otherwise.
    bool open(int index);
    Tdata* data() const { return m_data.get(); }
    // Closes the business connection before the program ends (sign-on abandoned or refused).
    void releaseData();

    static QString catalogueFile(const QString& programFolder);

private:
    void retireFolder(const QString& code, const QDateTime& now);
    bool pointDataSourceAt(const QString& folder);
    static bool mayStartWithoutServer(const QString& folder);

    AppContext& m_context;
    OdbcSource m_source;
    std::unique_ptr<Catalogue> m_catalogue;
    QList<AccountSetRow> m_rows;
    std::unique_ptr<Tdata> m_data;
};
