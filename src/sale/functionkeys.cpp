/*
 * Maps a Qt key code to its sale-screen operation and whether the code box is emptied afterwards,
 * by looking it up in one fixed table of the keys F2 to F12.
 */
#include "sale/functionkeys.h"

#include <Qt>

#include <array>
#include <utility>

namespace functionkeys {

std::optional<Route> route(int key) {
    static const std::array<std::pair<int, Route>, 11> kRoutes = {{
        {Qt::Key_F2, {Operation::NewDocument, true}},
        {Qt::Key_F3, {Operation::Void, true}},
        {Qt::Key_F4, {Operation::Catalogue, true}},
        {Qt::Key_F5, {Operation::Settings, false}},
        {Qt::Key_F6, {Operation::Handover, false}},
        {Qt::Key_F7, {Operation::Reprint, false}},
        {Qt::Key_F8, {Operation::Settle, true}},
        {Qt::Key_F9, {Operation::Recall, true}},
        {Qt::Key_F10, {Operation::Hold, true}},
        {Qt::Key_F11, {Operation::Previous, true}},
        {Qt::Key_F12, {Operation::Next, true}},
    }};
    // A linear scan of the eleven pairs; a key absent from the table gives nullopt.
    for (const auto& [k, r] : kRoutes) {
        if (k == key) {
            return r;
        }
    }
    return std::nullopt;
}

}  // namespace functionkeys
