/*
 * Builds the look-up list through the list overload, then appends it to the combo.
 */
#include "ui/common/fillcombo.h"

#include "common/lookupcombo.h"

#include <QComboBox>
#include <QStringList>

void FillLookupCombo(int kind, QComboBox* combo, Database& db) {
    QStringList items;
    FillLookupCombo(kind, items, db);
    combo->addItems(items);
}
