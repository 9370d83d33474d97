#pragma once

#include <QByteArray>
#include <QString>

// The byte frames of the customer pole display. Each update is two frames: the value
// (ESC 'Q' 'A', the text as handed over, CR) and the lamp telling what the value is
// (ESC 's' and the mode digit: "1" unit price, "2" total, "3" paid, "4" change).
namespace displayframes {

QByteArray valueFrame(const QString& value);
// Empty for anything but "1" to "4".
QByteArray indicatorFrame(const QString& mode);
// True for the four lamp digits "1" to "4".
bool isMode(const QString& mode);

}  // namespace displayframes
