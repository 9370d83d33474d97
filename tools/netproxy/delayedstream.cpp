/*
 * Runs one direction of the proxy. readFrom puts one recv's worth of data into a timestamped piece
 * at the back of a queue, and writeDue sends pieces from the front once their time has come,
 * keeping partial progress in the piece. Once the source has ended and the queue is empty,
 * writeDue shuts the write side. m_queuedBytes rises with each read and falls with each send, and
 * wantsRead uses it to stop reading while the peer lags.
 */
#include "delayedstream.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr qsizetype kReadSize = 64 * 1024;
// A peer that does not read must not make the proxy hold unbounded data.
constexpr qint64 kMostQueued = 4 * 1024 * 1024;

}  // namespace

DelayedStream::Read DelayedStream::readFrom(int fd, Clock::duration delay, qint64* bytes) {
    QByteArray buffer(kReadSize, Qt::Uninitialized);
    const ssize_t got = ::recv(fd, buffer.data(), size_t(buffer.size()), 0);
    *bytes = 0;
    if (got < 0) {
        // A read that was interrupted, or found nothing ready, is not an error; the caller tries
        // again after its next poll.
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? Read::Nothing
                                                                         : Read::Failed;
    }
    if (got == 0) {
        m_ended = true;
        return Read::End;
    }
    buffer.truncate(got);
    *bytes = got;
    // The cap is checked before a read, not here, so the queue can pass kMostQueued by up to one
    // read: at 4 MiB less 1 byte, one more 64 KiB read is still taken.
    m_queuedBytes += got;
    // Only the front piece's due time is checked, so a piece read after the delay was lowered
    // still waits behind older ones, and order is kept.
    m_pieces.push_back({buffer, 0, Clock::now() + delay});
    return Read::Data;
}

bool DelayedStream::writeDue(int fd, Clock::time_point now) {
    while (hasDue(now)) {
        Piece& piece = m_pieces.front();
        const ssize_t sent = ::send(fd, piece.bytes.constData() + piece.written,
                                    size_t(piece.bytes.size() - piece.written), MSG_NOSIGNAL);
        if (sent < 0) {
            // On a full socket buffer the piece stays at the front for a later round; any other
            // error means the peer is gone.
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        }
        piece.written += sent;
        m_queuedBytes -= sent;
        if (piece.written < piece.bytes.size()) {
            return true;  // the socket's buffer is full; the rest when it has room
        }
        m_pieces.pop_front();
    }
    // writeDue runs every round even after the end; m_shutSent keeps the shutdown to one call.
    if (finished() && !m_shutSent) {
        m_shutSent = true;
        ::shutdown(fd, SHUT_WR);
    }
    return true;
}

bool DelayedStream::wantsRead() const {
    return !m_ended && m_queuedBytes < kMostQueued;
}

bool DelayedStream::hasDue(Clock::time_point now) const {
    return !m_pieces.empty() && m_pieces.front().due <= now;
}

std::optional<DelayedStream::Clock::time_point> DelayedStream::nextDue() const {
    if (m_pieces.empty()) {
        return std::nullopt;
    }
    return m_pieces.front().due;
}
