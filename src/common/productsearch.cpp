/*
 * Builds the general product search as a keyset listing and reads it out in full.
 * productSearchListing cleans the typed text, binds the patterns and sort keys, and then narrows
 * the listing by the text index. SearchProducts fetches pages of 1000 rows and turns each row into
 * a ProductMatch with productMatch.
 */
#include "common/productsearch.h"

#include "common/searchtext.h"

#include "data/database.h"
#include "data/textindex.h"
#include "platform/numbers.h"

namespace {

double numberOf(const QVariant& value) {
    // Any value num::parse rejects, NULL included, reads as 0.
    return num::parse(value.toString()).value_or(0);
}

}  // namespace

QString productfield::columns() {
    // The order must match the productfield enum, which productMatch indexes by.
    return QStringLiteral("编码,条码,品名,批价,售价,进价,单位");
}

QStringList productfield::searchedColumns() {
    return {QStringLiteral("条码"), QStringLiteral("品名"), QStringLiteral("编码"),
            QStringLiteral("备注")};
}

KeysetQuery productSearchListing(Database& db, const QString& typed) {
    const SqlDialect& dialect = db.dialect();
    const QString text = searchtext::cleaned(typed);
    // Example: typed " ab " gives the pattern "%ab%", while the barcode equality keeps " ab ".
    const QString pattern = QLatin1Char('%') + text.trimmed() + QLatin1Char('%');
    KeysetQuery listing;
    listing.select = productfield::columns();
    listing.from = QStringLiteral("商品");
    listing.where = QStringLiteral("淘汰否=? and %1 or %2 or %3 or 备注=?")
                        .arg(dialect.likeIgnoringCase(QStringLiteral("条码")),
                             dialect.likeIgnoringCase(QStringLiteral("品名")),
                             dialect.likeIgnoringCase(QStringLiteral("编码")));
    // Bound in placeholder order: the retired flag, three like patterns, then the barcode text.
    listing.params = {QStringLiteral("否"), pattern, pattern, pattern, text};
    listing.order = SortKey{QStringLiteral("条码"), true, false};
    listing.ties = {SortKey{QStringLiteral("编码"), false, false}};
    // A barcode equal to the text holds it, so the four columns' candidates hold every match.
    textindex::narrow(db, listing, {{productfield::searchedColumns(), pattern}});
    return listing;
}

ProductMatch productMatch(const QVariantList& row) {
    using namespace productfield;
    return {row.at(Code).toString(), row.at(QuickCode).toString(),
            row.at(Name).toString(), numberOf(row.at(WholesalePrice)),
            numberOf(row.at(Price)), numberOf(row.at(CostPrice)),
            row.at(Unit).toString()};
}

QList<ProductMatch> SearchProducts(Database& db, const QString& text) {
    const KeysetQuery listing = productSearchListing(db, text);
    KeysetQuery::Position position;
    QList<ProductMatch> matches;
    // fetch moves position on, and the loop stops once it reports the end.
    while (!position.atEnd) {
        for (const QVariantList& row : listing.fetch(db, position, 1000)) {
            matches << productMatch(row);
        }
    }
    return matches;
}
