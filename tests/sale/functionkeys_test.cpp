/*
 * Checks that functionkeys::route maps each function key from F2 to F12 to its Operation and to a
 * flag saying whether the code box is emptied, and that other keys get no route at all.
 */
#include "sale/functionkeys.h"

#include <Qt>

#include <gtest/gtest.h>

namespace {

using functionkeys::Operation;

// F5, F6 and F7 are the only routed keys whose emptyCodeBox is false, so what the cashier typed
// stays in the code box for them.
TEST(FunctionKeys, EachKeyRunsItsOperationAndSaysWhetherTheCodeBoxIsEmptied) {
    const struct {
        int key;
        Operation operation;
        bool empties;
    } cases[] = {
        {Qt::Key_F2, Operation::NewDocument, true}, {Qt::Key_F3, Operation::Void, true},
        {Qt::Key_F4, Operation::Catalogue, true},   {Qt::Key_F5, Operation::Settings, false},
        {Qt::Key_F6, Operation::Handover, false},   {Qt::Key_F7, Operation::Reprint, false},
        {Qt::Key_F8, Operation::Settle, true},      {Qt::Key_F9, Operation::Recall, true},
        {Qt::Key_F10, Operation::Hold, true},       {Qt::Key_F11, Operation::Previous, true},
        {Qt::Key_F12, Operation::Next, true},
    };
    for (const auto& c : cases) {
        const auto route = functionkeys::route(c.key);
        ASSERT_TRUE(route.has_value()) << c.key;
        EXPECT_EQ(route->operation, c.operation) << c.key;
        EXPECT_EQ(route->emptyCodeBox, c.empties) << c.key;
    }
    // F1 sits next to the routed keys but has no route, so being a function key is not enough; any
    // key missing from the table yields an empty optional.
    for (int key : {Qt::Key_F1, Qt::Key_Escape, Qt::Key_Return, Qt::Key_A}) {
        EXPECT_FALSE(functionkeys::route(key).has_value()) << key;
    }
}

}  // namespace
