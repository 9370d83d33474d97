#pragma once

#include "data/dberror.h"

// Whether a failure means the server cannot be reached at the moment: the connection is lost,
// refused or does not answer, or it went while a commit was under way. The till then answers
// from what it keeps locally (the operators who signed on, the product copy) where it can.
inline bool serverUnreachable(const DbError& error) {
    return error.kind() == DbError::Kind::ConnectionLost ||
           error.kind() == DbError::Kind::CommitUnknown;
}
