#pragma once

#include <QStringList>

class Database;

// Look-up lists for combo boxes, by kind:
//   0 and 3: the warehouses (货位.货位名称, ordered by name)
//   1: the salespeople (业务员.业务员姓名, ordered by name)
//   2: the accounts (银行账户.科目名称, in the table's order)
// Appends the first column of every row, as text, to `items` in the order returned; nothing is
// removed first, so two calls list every item twice. Any other kind appends nothing: the old
// program re-ran whatever statement its query held last, and a helper without state has none.
// DbError on failure.
void FillLookupCombo(int kind, QStringList& items, Database& db);
