#pragma once

#include "platform/coreerror.h"

// A sale document that cannot be written or booked as it stands (a unit conversion that cannot
// be worked out, a receipt file that cannot be created, a document another till has approved).
// Thrown before anything is committed: the operation's transaction is rolled back whole. The
// text is for the operator.
class SaleDocumentError : public CoreError {
public:
    using CoreError::CoreError;
};
