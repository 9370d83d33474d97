/*
 * Maps a trimmed code-box text to a command by exact match against a fixed table, then by the "[["
 * prefix for a member card.
 */
#include "sale/codecommand.h"

#include <array>
#include <utility>

ParsedCodeCommand parseCodeCommand(const QString& text) {
    static const std::array<std::pair<QStringView, CodeCommand>, 9> kExact = {{
        {u"//", CodeCommand::Settle},
        {u"\\\\", CodeCommand::NewDocument},
        {u"-", CodeCommand::OpenDrawer},
        {u">>", CodeCommand::Catalogue},
        {u"<<", CodeCommand::MemberOn},
        {u"/-", CodeCommand::ToggleReturn},
        {u"[[", CodeCommand::MemberOff},
        {u"==", CodeCommand::CloseScreen},
        {u"]]", CodeCommand::QuantityBox},
    }};
    for (const auto& [command, kind] : kExact) {
        if (text == command) {
            return {kind, QString()};
        }
    }
    // The exact table is searched first, so "[[" alone is MemberOff, while "[[123" gives
    // MemberCard with the argument "123".
    if (text.size() > 2 && text.startsWith(QLatin1String("[["))) {
        return {CodeCommand::MemberCard, text.mid(2)};
    }
    return {};
}
