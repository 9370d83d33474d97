#pragma once

#include "settings/possettings.h"

#include <QString>

#include <optional>

// Labels printed by a weighing scale: a fixed identifier at a fixed place marks the label, and
// fixed ranges of it hold the product's barcode, the amount to pay and, optionally, the price
// per unit. Positions count the bytes of the text in GBK from 1, as the scale settings give
// them.
namespace scalelabel {

// Cut(T, start, count): `count` bytes of `text` from position `start`. A start below 1 counts
// as 1 (the count is kept); a start beyond the end or a negative count gives ""; a count past
// the end stops there. Characters are never split: one that straddles either end is left out.
QString Cut(const QString& text, qint64 start, qint64 count);
// The bytes from position `first` to position `last`, both included.
QString range(const QString& text, qint64 first, qint64 last);
// The decimal reading of a label field: the field without its last two bytes, a point, and
// those two: "950" -> "9.50", "99" -> ".99", "5" -> ".5", "0950" -> "09.50"; "" for "".
QString decimalReading(const QString& field);
// True when `text` is a label for these settings: the scale function is on and the identifier
// cut from the text is not empty and equals the configured one.
bool isScaleLabel(const ScaleLabelSettings& settings, const QString& text);

// What a label carries, ready for the line: the barcode, the amount and the price as the
// grid shows them ("0" for an empty range, and for the price when the label has none).
struct Fields {
    QString barcode;
    QString amount;
    QString price;
};
// The fields of a label; nullopt when the amount or the price range holds anything but digits,
// which no scale prints and which would give a line whose amount cannot be read.
std::optional<Fields> read(const ScaleLabelSettings& settings, const QString& text);

}  // namespace scalelabel
