#pragma once

#include <QString>

// What a search box passes on to a search by part of a text. A product's code, quick code,
// name, barcode or supplier fits in a few dozen characters; a longer text (a pasted page,
// 50,000 "%") finds nothing more and makes the engine labour over a LIKE pattern, or refuse
// it. Control characters, a NUL above all, belong in none of those columns, and a NUL is no
// character that PostgreSQL's text can hold.
namespace searchtext {

// The most characters a search box takes and a search uses.
constexpr int kMaxLength = 64;

// `typed` without control characters and cut to kMaxLength characters (never between the two
// halves of a character outside the BMP). Blanks are kept: a search trims where it trims.
QString cleaned(const QString& typed);

}  // namespace searchtext
