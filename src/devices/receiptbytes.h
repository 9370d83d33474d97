#pragma once

#include <QByteArray>
#include <QStringList>

// The bytes a receipt printer takes (the ESC/POS commands of the common 58 mm and 80 mm roll
// printers): reset, Chinese character mode, every line as GBK text ended by a line feed, a few
// lines of paper to bring the last line past the cutter, and a partial cut.
namespace receiptbytes {

QByteArray encode(const QStringList& lines);

}  // namespace receiptbytes
