/*
 * Converts a JournalEntry to and from compact JSON text, and maps its states to and from short
 * names. The anonymous helpers come in pairs for each part of the sale (member, header, line,
 * settlement request): one writes an object and the other reads it back with the same keys. toJson
 * and fromJson assemble these with the till, the codes and the moment of sale. Only the sale, the
 * request and soldAt are written; seq, state, reason and attempts are left out of the text.
 */
#include "offline/journalentry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// An absent figure is written as JSON null, so a line without a price stays distinct from a price
// of 0.
QJsonValue figure(const std::optional<double>& value) {
    return value ? QJsonValue(*value) : QJsonValue();
}

// Anything that is not a JSON number (null, a missing key, a string) reads back as nullopt; for
// example {"price":null} gives no price while {"price":0} gives 0.
std::optional<double> figureOf(const QJsonValue& value) {
    return value.isDouble() ? std::optional(value.toDouble()) : std::nullopt;
}

// ISODateWithMs keeps the milliseconds, so a moment read back by momentOf() equals the one
// written; text that does not parse gives an invalid QDateTime.
QString moment(const QDateTime& value) {
    return value.toString(Qt::ISODateWithMs);
}

QDateTime momentOf(const QJsonValue& value) {
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

QJsonObject memberJson(const MemberState& member) {
    return {{"on", member.on},
            {"cardNo", member.cardNo},
            {"name", member.name},
            {"level", member.level},
            {"discount", figure(member.discount)}};
}

// Missing keys fall back to Qt's defaults: false, an empty string, and no discount.
MemberState memberOf(const QJsonObject& json) {
    MemberState member;
    member.on = json["on"].toBool();
    member.cardNo = json["cardNo"].toString();
    member.name = json["name"].toString();
    member.level = json["level"].toString();
    member.discount = figureOf(json["discount"]);
    return member;
}

QJsonObject headerJson(const SaleHeader& header) {
    return {{"number", header.number},
            {"started", moment(header.started)},
            {"operatorName", header.operatorName},
            {"salesperson", header.salesperson},
            {"account", header.account},
            {"warehouseBox", header.warehouseBox},
            {"summary", header.summary},
            {"remark", header.remark},
            {"invoice", header.invoice},
            {"received", header.received},
            {"quantityTotal", header.quantityTotal},
            {"member", memberJson(header.member)}};
}

// A missing figure becomes 0 and a missing text empty, so a header lacking some keys still loads
// rather than failing.
SaleHeader headerOf(const QJsonObject& json) {
    SaleHeader header;
    header.number = json["number"].toString();
    header.started = momentOf(json["started"]);
    header.operatorName = json["operatorName"].toString();
    header.salesperson = json["salesperson"].toString();
    header.account = json["account"].toString();
    header.warehouseBox = json["warehouseBox"].toString();
    header.summary = json["summary"].toString();
    header.remark = json["remark"].toString();
    header.invoice = json["invoice"].toString();
    header.received = json["received"].toDouble();
    header.quantityTotal = json["quantityTotal"].toDouble();
    // A missing member object reads as an empty one, giving a member with on false.
    header.member = memberOf(json["member"].toObject());
    return header;
}

QJsonObject lineJson(const SaleLine& line) {
    return {{"code", line.code},
            {"unit", line.unit},
            {"quantity", figure(line.quantity)},
            {"discount", figure(line.discount)},
            {"price", figure(line.price)},
            {"amount", figure(line.amount)},
            {"name", line.name},
            {"remark", line.remark},
            {"bulk", line.bulk},
            {"dropped", line.dropped}};
}

SaleLine lineOf(const QJsonObject& json) {
    SaleLine line;
    line.code = json["code"].toString();
    line.unit = json["unit"].toString();
    line.quantity = figureOf(json["quantity"]);
    line.discount = figureOf(json["discount"]);
    line.price = figureOf(json["price"]);
    line.amount = figureOf(json["amount"]);
    line.name = json["name"].toString();
    line.remark = json["remark"].toString();
    line.bulk = json["bulk"].toBool();
    line.dropped = json["dropped"].toBool();
    return line;
}

QJsonObject requestJson(const SettlementRequest& request) {
    return {{"due", request.due},
            {"paid", request.paid},
            {"paidText", request.paidText},
            {"account", request.account},
            {"cardPayment", request.cardPayment},
            {"cardNo", request.cardNo}};
}

SettlementRequest requestOf(const QJsonObject& json) {
    SettlementRequest request;
    request.due = json["due"].toDouble();
    request.paid = json["paid"].toDouble();
    request.paidText = json["paidText"].toString();
    request.account = json["account"].toString();
    request.cardPayment = json["cardPayment"].toBool();
    request.cardNo = json["cardNo"].toString();
    return request;
}

}  // namespace

QByteArray JournalEntry::toJson() const {
    QJsonArray lines;
    for (const SaleLine& line : sale.lines) {
        lines.append(lineJson(line));
    }
    const QJsonObject json{
        {"header", headerJson(sale.header)},
        {"lines", lines},
        {"total", sale.total},
        {"reopened", sale.reopened},
        {"till", QJsonObject{{"posWarehouse", sale.till.posWarehouse},
                             {"operatorNo", sale.till.operatorNo},
                             {"operatorName", sale.till.operatorName}}},
        {"codes", QJsonObject{{"receipt", sale.codes.receipt},
                              {"journal", sale.codes.journal},
                              {"receivable", sale.codes.receivable}}},
        {"request", requestJson(request)},
        {"soldAt", moment(soldAt)},
    };
    // The compact form leaves out whitespace, keeping each entry on one line of text.
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

std::optional<JournalEntry> JournalEntry::fromJson(const QByteArray& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text);
    // Text that is not JSON, or is a JSON array or scalar, gives no entry.
    if (!document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject json = document.object();
    JournalEntry entry;
    entry.sale.header = headerOf(json["header"].toObject());
    // Each array element is read as an object; an element that is not an object becomes a line
    // with every field at its default.
    for (const QJsonValue& line : json["lines"].toArray()) {
        entry.sale.lines.append(lineOf(line.toObject()));
    }
    entry.sale.total = json["total"].toDouble();
    entry.sale.reopened = json["reopened"].toBool();
    const QJsonObject till = json["till"].toObject();
    entry.sale.till = {till["posWarehouse"].toString(), till["operatorNo"].toString(),
                       till["operatorName"].toString()};
    const QJsonObject codes = json["codes"].toObject();
    entry.sale.codes = {codes["receipt"].toString(), codes["journal"].toString(),
                        codes["receivable"].toString()};
    entry.request = requestOf(json["request"].toObject());
    entry.soldAt = momentOf(json["soldAt"]);
    // Only these two are checked. The moment is what the booking dates the sale by, and the
    // receipt code is what the server identifies it by, so an entry missing either cannot be
    // booked.
    if (!entry.soldAt.isValid() || entry.sale.codes.receipt.isEmpty()) {
        return std::nullopt;
    }
    return entry;
}

QString JournalEntry::stateName(State state) {
    switch (state) {
        case State::Waiting:
            return QStringLiteral("waiting");
        case State::Booked:
            return QStringLiteral("booked");
        case State::SetAside:
            return QStringLiteral("aside");
    }
    // Reached only for a value outside the three enumerators, which gives an empty name.
    return QString();
}

std::optional<JournalEntry::State> JournalEntry::stateNamed(const QString& name) {
    // Inverse of stateName(): the name is compared exactly, so "Waiting" or "set aside" gives
    // nullopt.
    for (const State state : {State::Waiting, State::Booked, State::SetAside}) {
        if (stateName(state) == name) {
            return state;
        }
    }
    return std::nullopt;
}
