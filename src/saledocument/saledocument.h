#pragma once

#include "documents/documentstation.h"
#include "documents/settlementrequest.h"
#include "sale/membercards.h"
#include "sale/memberdiscount.h"
#include "sale/salegridcontroller.h"
#include "saledocument/documentmodes.h"
#include "saledocument/opendocumentlist.h"
#include "salemodel/saleheader.h"
#include "salemodel/salelines.h"

#include <QString>
#include <QVector>

#include <optional>

class Database;
class DbError;
class LocalHolds;
class OfflineTill;
class ProductCopy;
class Messages;
class ProductQueries;
class SaleDocumentView;
class DbError;
class SaleScreenActions;
struct SaleRecord;

// The sale document on the screen: its header, its lines with the grid's rules over them, and
// the list of open documents, with every operation the cashier runs on it: a new document,
// checkout, hold, recall, previous, next and last, reopen for change and void. It asks the
// screen for what only the cashier can answer (SaleDocumentView, Messages) and never opens a
// window, so each operation can be run and checked without one.
//
// A sale is never thrown away silently: a database that refuses a save, a settlement or a
// deletion leaves the sale on the screen with the database's message for another try; a new
// document, previous, next, recall, handover and leaving ask before they drop unsaved lines,
// and a sale dropped so goes to the log; a checkout or hold whose total is not above 0 says so
// and keeps the lines. Where a held or unsettled sale went is said in the status line.
class SaleDocument {
public:
    // `actions` and `queries` serve the grid's rules (SaleGridController); member cards are
    // read from `copy` when the server cannot be reached (MemberCards).
    SaleDocument(Database& db, DocumentStation station, ProductQueries& queries,
                 SaleScreenActions& actions, SaleDocumentView& view, Messages& messages,
                 ProductCopy* copy = nullptr);

    // OperatorNo and OperatorName of the signed-on operator.
    void setOperator(const QString& operatorNo, const QString& operatorName);
    const QString& operatorNo() const { return m_operatorNo; }
    const QString& operatorName() const { return m_operatorName; }
    // PosWarehouse and PayDestination: the front-desk defaults read at start.
    void setPosDefaults(const QString& warehouse, const QString& payDestination);
    // A till on a server sells through its journal and numbers its documents by its station
    // (OfflineTill); without one, sales are booked in the database at once.
    void sellThrough(OfflineTill* till) { m_offline = till; }
    OfflineTill* offlineTill() const { return m_offline; }
    // Where a till on a server holds sales while the server cannot be reached (LocalHolds):
    // a new sale held then, and a sale recalled from there, is held there; the recall lists
    // them beside the server's held orders.
    void keepHoldsIn(LocalHolds* holds) { m_localHolds = holds; }
    LocalHolds* localHolds() const { return m_localHolds; }
    // The number of the local hold the sale on the screen was recalled from; empty otherwise.
    const QString& localHold() const { return m_localHold; }
    const QString& posWarehouse() const { return m_posWarehouse; }
    const QString& payDestination() const { return m_payDestination; }
    bool posDefaultsSet() const;
    // The defaults the buttons "收 银[F8]" and "挂 单[F10]" need; false, after telling the
    // cashier, when one is missing.
    bool requireDefaults();

    SaleLines& lines() { return m_lines; }
    SaleGridController& grid() { return m_grid; }
    SaleHeader& header() { return m_header; }
    const SaleHeader& header() const { return m_header; }
    EntryMode entryMode() const { return m_entryMode; }
    DocEditMode docEditMode() const { return m_editMode; }
    OpenDocumentList& openDocuments() { return m_openDocuments; }
    // The member of the sale: its rules work on header().member, kept from one document to
    // the next.
    MemberDiscount& member() { return m_member; }
    const MemberDiscount& member() const { return m_member; }
    // LookupMemberCard of the card in the header; false when no member was found, also when
    // the database could not answer (reported).
    bool LookupMemberCard();
    // Lines holding a product that no save has taken as they stand would be lost.
    bool hasUnsavedLines() const;

    void newDocument();  // TBO5BClick
    void checkout();     // SBO1BCClick
    // BitBtn7Click: false when the sale stayed on the screen (a refusal has been shown).
    bool hold();
    void recall();        // BitBtn12Click
    void previous();      // TBO2BClick
    void next();          // TBO3BClick
    void last();          // TBO4BClick
    void reopen();        // TBO18CClick
    void voidDocument();  // TBO19CClick
    // Return mode: the sale whose document number the cashier scanned from its receipt (or
    // typed) comes back as return lines at its own prices and discounts, less what earlier
    // returns took back; the cashier takes off what is not returned. Refused with a message
    // (nothing changes) for a sale that is not completed, a return, one returned whole, a
    // second receipt on the same document, and on a server till while the server is out of
    // reach.
    void returnAgainstReceipt(const QString& number);
    void ReloadOpenDocuments();
    // Leaving the sale screen: true when there is nothing to lose or the cashier agrees.
    bool mayLeave();
    // Handing the till over ends the program: the same question, before the handover opens.
    bool mayHandOver();
    // The handover was recorded and the program ends: unsaved lines left are logged as gone.
    void handedOver();
    // The cashier's new document ("清 屏[F2]", Ctrl+A, "\\\\"): the same question first; false
    // when the sale stayed.
    bool clearScreen();

    // The sale as it is saved and booked.
    SaleRecord saleRecord() const;

private:
    // The open-document list read again when a new document has marked it stale.
    void freshOpenDocuments();
    enum class OpenDocumentKind {
        Previous,
        Next,
        Last,
        Recall,
        // Where the list's cursor is: the document a cancelled settlement left open.
        Saved,
    };

    void setEntryMode(EntryMode mode);
    bool hasProductLines() const;
    void markLinesStored();
    bool totalAboveZero(const QString& refusal);
    bool totalToSettle(const QString& refusal);
    bool returnWithinReceipt();
    void refuseReturnFor(const DbError& e);
    bool readyToSave();
    // With `unreachable`, a server out of reach is not reported but said there.
    std::optional<double> SaveSaleDocument(bool* unreachable = nullptr);
    bool holdsLocally() const;
    bool* mayHoldLocally(bool* unreachable) const;
    bool holdLocally();
    void recallLocal(const QString& number);
    void forgetLocalHold();
    bool serverGone(const DbError& e);
    static QStringList droppedProducts(const SaleRecord& sale, const QVector<int>& droppedRows);
    template <typename Step>
    bool reported(Step step);
    bool dropLinesOffSale();
    void settle();
    struct BookedSale {
        QString number;
        SettlementBooked settlement;
    };
    BookedSale bookSale(const SaleRecord& sale, const SettlementRequest& request);
    void keepForChange();
    void reopenSavedDocument(const QString& number);
    void reopenInPlace();
    void GoToOpenDocument(OpenDocumentKind kind);
    bool LoadDocumentToGrid();
    void showStoredHeader(const StoredDocument& document);
    void giveInputLine();
    bool deleteStored(const QString& number);
    void reopenOrStartNew();
    bool mayDiscard(const QString& question, const QString& replacedBy);
    void tellSettlementCancelled();
    void logSale(const QString& event, const QString& reason = QString()) const;
    void stepThroughUnitColumn();

    Database& m_db;
    DocumentStation m_station;
    SaleLines m_lines;
    SaleGridController m_grid;
    SaleDocumentView& m_view;
    Messages& m_messages;
    OpenDocumentList m_openDocuments;
    // Set by a new document: the list is read again when it is next used.
    bool m_openDocumentsStale = false;
    SaleHeader m_header;
    MemberCards m_memberCards;
    MemberDiscount m_member;
    EntryMode m_entryMode = EntryMode::Viewing;
    DocEditMode m_editMode = DocEditMode::New;
    // The newest line change and the number of product lines when a reopened document was
    // loaded.
    quint64 m_storedStamp = 0;
    int m_storedProducts = 0;
    QString m_operatorNo;
    QString m_operatorName;
    QString m_posWarehouse;
    QString m_payDestination;
    OfflineTill* m_offline = nullptr;
    LocalHolds* m_localHolds = nullptr;
    QString m_localHold;
};
