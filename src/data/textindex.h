#pragma once

#include "data/keysetquery.h"
#include "data/sqldialect.h"

#include <QList>
#include <QString>

#include <optional>

class Database;

// Searches by part of a text (LIKE "contains" conditions on columns of 商品), narrowed by the
// business database's substring index where it has one (SchemaInstaller::installSearchIndex).
// The index only names the rows that may match; the search's own conditions decide, so a
// database without the index gives the same rows, after reading every product.
namespace textindex {

// Whether the database's index can narrow a search whose LIKE conditions include `terms`: it
// is there, and a term has a run long enough to look up.
bool serves(Database& db, const QList<TextTerm>& terms);

// Narrows a listing of 商品 by `terms`, the listing's own LIKE conditions, which still decide,
// where the index serves them: its condition joins the listing's (SQLite), and the listing
// reads the few rows the index names first and then orders them (filterFirst), rather than
// walking an index in its order and testing every product on the way, which a server may
// choose when it expects an early match. Unchanged where the index cannot serve them.
void narrow(Database& db, KeysetQuery& listing, const QList<TextTerm>& terms);

// The piece of a LIKE pattern a trigram index looks up: its longest run between wildcards, at
// most 24 characters of it (a longer piece narrows no further, and a 4 KB one would cost the
// index thousands of look-ups); empty when that run is shorter than three characters.
QString lookupRun(const QString& pattern);

}  // namespace textindex
