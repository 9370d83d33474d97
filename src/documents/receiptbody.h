#pragma once

#include "documents/documentstation.h"

#include <QDateTime>
#include <QList>
#include <QString>

struct SaleLine;
struct SaleRecord;

// The receipt body output.txt of a stored sale, in the account set's folder: the heading with
// the settings' texts, the operator, the number and the moment of the save, one item a stored
// line, and the total with the member's discount. Throws SaleDocumentError naming the file when
// it cannot be written (a save rolls back then).
class ReceiptBody {
public:
    static void write(const DocumentStation& station, const SaleRecord& sale, const QString& number,
                      const QDateTime& now, const QList<const SaleLine*>& lines, double total);
};
