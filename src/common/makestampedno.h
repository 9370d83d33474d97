#pragma once

#include <QDateTime>
#include <QString>

// A document number or similar key: the prefix, then the digits of the date written in the
// workstation's short-date form (StationSettings::shortDateFormat, Qt date-format syntax), then
// the six digits of the time hh:mm:ss. With "yyyy-MM-dd", 16 August 2014 at 12:12:56 and the
// prefix "POS" give POS20140816121256; with "yyyy-M-d", POS2014816121256. Two calls within the
// same second give the same text.
QString MakeStampedNo(const QString& prefix, const QString& shortDateFormat, const QDateTime& now);
