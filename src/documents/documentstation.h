#pragma once

#include <QString>

// What the document operations take from the workstation and the open account set: where the
// receipt files and posset.ini lie, how the workstation writes a short date (stamped codes and
// the dates the back office reads), and the computer's name for the operation log.
struct DocumentStation {
    QString accountSetFolder;  // ends with "/"
    QString shortDateFormat = QStringLiteral("yyyy-MM-dd");
    QString computerName;
    // A save writes the receipt body output.txt beside the account set (not when a sale sold
    // earlier is booked later: that sale's receipt was printed when it was sold).
    bool writesReceipt = true;
};
