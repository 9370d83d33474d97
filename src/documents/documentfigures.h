#pragma once

// The figures of a sale document on their way into SQL, computed on the decimal grid.
// (stored:: binds them.)
namespace documentfigures {

// a x b as its shortest decimal text reads back: 3 x 1.1 is 3.3, not 3.3000000000000003.
double product(double a, double b);

}  // namespace documentfigures
