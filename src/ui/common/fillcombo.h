#pragma once

class Database;
class QComboBox;

// Appends the look-up list of `kind` (see common/lookupcombo.h) to the combo box's items,
// without emptying it first.
void FillLookupCombo(int kind, QComboBox* combo, Database& db);
