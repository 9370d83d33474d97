/*
 * Multiplies two figures and reads the product back from its shortest decimal text, giving 0 if
 * that text cannot be read.
 */
#include "documents/documentfigures.h"

#include "platform/numbers.h"

namespace documentfigures {

double product(double a, double b) {
    return num::parse(num::general(a * b)).value_or(0.0);
}

}  // namespace documentfigures
