#pragma once

#include <optional>

// What the function keys do on the sale screen, wherever the focus is on it (the boxes, the grid,
// the member boxes, the buttons, the product chooser).
namespace functionkeys {

enum class Operation {
    NewDocument,  // F2
    Void,         // F3
    Catalogue,    // F4
    Settings,     // F5
    Handover,     // F6
    Reprint,      // F7
    Settle,       // F8
    Recall,       // F9
    Hold,         // F10
    Previous,     // F11
    Next,         // F12
};

struct Route {
    Operation operation;
    // Afterwards the code box is emptied (always focused).
    bool emptyCodeBox;
};

// The route of a key (a Qt::Key value); nullopt for keys the screen leaves alone (F1, Esc and
// every other key).
std::optional<Route> route(int key);

}  // namespace functionkeys
