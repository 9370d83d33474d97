#pragma once

#include <QtGlobal>

// The resident memory of this process (VmRSS), in bytes; 0 when it cannot be read.
qint64 residentMemoryBytes();
