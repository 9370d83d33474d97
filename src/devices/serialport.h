#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The few POSIX descriptor steps the devices need: a serial line opened raw 8N1, and writing
// a whole frame to a descriptor. Every step reports failure by its result and never throws,
// so that a missing device cannot stop a sale.
namespace serialport {

// Opens `path` read-write as a raw 8N1 line at `baud` (2400 to 115200), without hardware or
// software flow control, ignoring modem lines. The line is held exclusively (flock): a
// second user of the same device gets -1, as a busy COM port refuses a second opener.
// The descriptor stays non-blocking: a line that takes nothing more (nobody reading, flow
// held back) can never hold the caller; writeWithin() waits for it only so long.
// Returns the descriptor, or -1 when the speed is not supported or the device cannot be
// opened, locked or configured.
int openRaw(const QString& path, int baud);

// Opens a port's device for writing, non-blocking and without creating it. Only a character
// device (a printer or serial port) or a pipe is taken: a regular file in the port's place would
// be overwritten, so it is refused, as is anything else. Returns the descriptor, or -1 with
// `error` saying why.
int openForWriting(const QString& path, QString* error);

// The speeds openRaw can set, slowest first.
QList<int> speeds();

enum class WriteResult { Written, Stalled, Failed };

// Writes every byte of a non-blocking descriptor, waiting at most `waitMs` in all for room on
// the line. Stalled when the time ran out before the last byte went; Failed on an error.
WriteResult writeWithin(int fd, const QByteArray& bytes, int waitMs);

// Whether the line takes a byte now, without waiting.
bool hasRoom(int fd);

// Writes every byte, resuming after partial writes and interrupted calls. False on the first
// error (a non-blocking descriptor that would block counts as one).
bool writeAll(int fd, const QByteArray& bytes);

// Waits until a terminal has transmitted what was written, at most `waitMs`; nothing for other
// files.
void drain(int fd, int waitMs);

// Not retried on EINTR: on Linux the descriptor is gone either way.
void close(int fd);

}  // namespace serialport
