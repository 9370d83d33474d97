#pragma once

#include <QChar>
#include <QString>

#include <optional>

// Keys a scanner typed into a message box that the code box raised. A scanner does not wait
// for the box to be dismissed: its characters would be lost in the box and its Enter would
// only close it. They are kept here instead, and each text ended by Enter is entered in the
// code box once the box has gone, in the order typed.
class TypeAhead {
public:
    // A character typed into the box; true when it is kept for the code box. Printable
    // characters are kept, blanks are not (the space bar presses the box's button); Enter is
    // kept only to end a text, and still closes the box.
    bool keep(QChar ch);
    // The next text that an Enter ended, taken out.
    std::optional<QString> takeEntry();
    // What was typed after the last Enter, taken out: it waits in the code box.
    QString takeRest();

    static constexpr QChar kEnter = u'\r';

private:
    QString m_keys;
};
