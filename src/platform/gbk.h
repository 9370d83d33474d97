#pragma once

#include <QByteArray>
#include <QString>

// Text as the business database and the receipt printer count it: GBK bytes, one Chinese
// character is two bytes. A character GBK cannot hold becomes "?".
namespace gbk {

QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);
int byteLength(const QString& text);
// The first `count` bytes, never splitting a character: a character that would straddle the
// cut is left out.
QString leftBytes(const QString& text, int count);
// `count` bytes from byte position `start` (0-based), cut on character boundaries like
// leftBytes; a start inside a character skips that character.
QString midBytes(const QString& text, int start, int count);

}  // namespace gbk
