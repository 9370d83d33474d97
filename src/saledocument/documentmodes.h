#pragma once

// Whether the sale on the screen is being entered (the grid takes typing and every box of the
// screen is enabled) or is a stored document being looked at.
enum class EntryMode {
    Viewing,
    Entering,
};

// DocEditMode: what the next save does. A new document is inserted under its number; a stored
// document reopened for change replaces its rows under the same number.
enum class DocEditMode {
    New,
    Reopened,
};
