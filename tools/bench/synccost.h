#pragma once

#include <QString>

// How long the disk under a folder takes to make a small write durable, as every commit on
// SQLite with synchronous=FULL asks: the commit-alone figures are mostly this, times the
// statements of a checkout.
class SyncCost {
public:
    // Median milliseconds of a 4 KiB write and fdatasync, or a negative value when the folder
    // cannot be written.
    static double medianMs(const QString& folder);
};
