#pragma once

#include "platform/stationsettings.h"

#include <QString>

class Messages;
class Program;
class Tdata;

// What every screen of the run shares, handed down from the start-up instead of reached
// through globals: the message boxes, the program's end, the data module once an account set
// is open, and the workstation settings.
struct AppContext {
    Messages* messages = nullptr;
    Program* program = nullptr;
    Tdata* data = nullptr;
    StationSettings station;
    // The program folder, ending with "/".
    QString programFolder;
};
