#pragma once

#include <QString>

// What an accepted sign-on sets on the screen that asked for it (the sale screen): its
// LoginAccepted, OperatorNo, OperatorName and its operator caption.
class SignOnTarget {
public:
    virtual ~SignOnTarget() = default;
    virtual void acceptOperator(const QString& operatorNo, const QString& operatorName) = 0;
};
