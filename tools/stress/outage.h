#pragma once

#include <QString>

class QRandomGenerator;

// What takes the server away from the tills for a window of a stress run, and brings it back.
class Outage {
public:
    virtual ~Outage() = default;
    // Takes the server away; `what` says how, for the run's report.
    virtual bool begin(QRandomGenerator& random, QString* what, QString* error) = 0;
    // Brings it back.
    virtual bool end(QString* error) = 0;
};
