#pragma once

#include <QString>

// The short commands the cashier types into the code box, each followed by Enter.
enum class CodeCommand {
    None,          // not a command: a barcode or a scale label
    Settle,        // "//"
    NewDocument,   // "\\" (two backslashes)
    OpenDrawer,    // "-"
    Catalogue,     // ">>"
    MemberOn,      // "<<"
    ToggleReturn,  // "/-"
    MemberOff,     // "[["
    MemberCard,    // "[[" and a card number
    CloseScreen,   // "=="
    QuantityBox,   // "]]"
};

struct ParsedCodeCommand {
    CodeCommand command = CodeCommand::None;
    QString argument;  // the card number of MemberCard
};

// The command a code-box text (already trimmed) stands for, tested in a fixed order.
ParsedCodeCommand parseCodeCommand(const QString& text);
