#pragma once

#include <QByteArray>

#include <chrono>
#include <deque>
#include <optional>

// One direction of a proxied connection: what was read from one socket, each piece held until
// its time to leave and then written to the other socket, in the order it came.
class DelayedStream {
public:
    using Clock = std::chrono::steady_clock;

    enum class Read { Data, Nothing, End, Failed };

    // Reads what the socket holds now (one piece, at most 64 KiB) to leave at now + delay;
    // `bytes` is how much was read.
    Read readFrom(int fd, Clock::duration delay, qint64* bytes);
    // Writes the pieces whose time has come to `fd`; false when the peer is gone. After the
    // source's end and the last piece, the write side of `fd` is shut so the peer sees the end.
    bool writeDue(int fd, Clock::time_point now);

    // More may be read: the source has not ended and the queue is not too full.
    bool wantsRead() const;
    bool hasDue(Clock::time_point now) const;
    // When the first piece leaves; nullopt when nothing waits.
    std::optional<Clock::time_point> nextDue() const;
    // The source ended and everything it sent has been written on.
    bool finished() const { return m_ended && m_pieces.empty(); }

private:
    struct Piece {
        QByteArray bytes;
        qsizetype written = 0;
        Clock::time_point due;
    };

    std::deque<Piece> m_pieces;
    qint64 m_queuedBytes = 0;
    bool m_ended = false;
    bool m_shutSent = false;
};
