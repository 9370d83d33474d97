#pragma once

#include "documents/settlementrequest.h"
#include "salemodel/salerecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// One sale in the till's journal: the sale as it was sold (its number and codes made by the
// till), what the customer paid, and the moment it was sold, which its booking on the server
// takes as its own date and time. The journal keeps it as JSON text.
struct JournalEntry {
    enum class State {
        Waiting,   // sold here, not yet on the server
        Booked,    // on the server
        SetAside,  // the server refused it for good: kept with the reason, never dropped
    };

    qint64 seq = 0;  // the journal's own order
    SaleRecord sale;
    SettlementRequest request;
    QDateTime soldAt;
    State state = State::Waiting;
    QString reason;    // why it was set aside, or why the last try failed
    int attempts = 0;  // tries to book it so far

    // The sale and the payment as JSON; nullopt for text that is not such an entry.
    QByteArray toJson() const;
    static std::optional<JournalEntry> fromJson(const QByteArray& json);

    static QString stateName(State state);
    static std::optional<State> stateNamed(const QString& name);
};
