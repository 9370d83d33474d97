#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QTextStream;
class SaleJournal;

// The till's journal as the maintainer sees it (frontdesk-admin journal ...): the sales sold at
// the till that are not on the server yet, waiting or set aside with the server's reason, and
// set-aside sales sent back to wait, so that the till's booking worker books them in their old
// turn the next time it looks (within seconds while the till runs, else at its next start).
// The admin never books a sale itself: the till's worker is the one booker of its journal.
class JournalCommand {
public:
    JournalCommand(QString journalFile, QTextStream& out, QTextStream& err);

    // `arguments`: "list", or "retry" and an entry's number, a sale's number or "all".
    // The exit status: 0 done, 1 refused or failed, 2 a wrong command line.
    int run(const QStringList& arguments);

private:
    std::unique_ptr<SaleJournal> openJournal();
    int list();
    int retry(const QString& which);
    void tell(QTextStream& stream, const QString& text);

    QString m_journalFile;
    QTextStream& m_out;
    QTextStream& m_err;
};
