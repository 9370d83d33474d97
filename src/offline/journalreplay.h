#pragma once

#include <QString>

class JournalBooker;
class SaleJournal;

// Books the journal's waiting sales in their order, each in a server transaction of its own,
// and marks each in the journal once the server has it. Stops at the first sale the server
// cannot take now (lost, busy): the later ones wait behind it, so the server gets the sales
// in the order they were sold. A sale the server refuses for good is set aside with its
// reason and the next one follows.
class JournalReplay {
public:
    struct Round {
        int booked = 0;
        int setAside = 0;
        bool serverLost = false;  // stopped at a sale the server could not take now
        QString lastFailure;
    };

    static Round run(SaleJournal& journal, JournalBooker& booker, int atMost = 1000);
};
