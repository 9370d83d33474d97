#pragma once

#include "platform/numbers.h"
#include "salemodel/saleline.h"
#include "salemodel/salelines.h"

#include <QStringList>

// A sale line from the texts of the grid's columns 1 to 8 (code, unit, quantity, discount,
// price, amount, name, remark) as a test writes them; an empty figure is a missing one.
inline SaleLine lineFromCells(const QStringList& cells) {
    const auto figure = [&cells](int at) {
        const QString text = cells.value(at).trimmed();
        return text.isEmpty() ? std::nullopt : num::parse(text);
    };
    SaleLine line;
    line.code = cells.value(0);
    line.unit = cells.value(1);
    line.quantity = figure(2);
    line.discount = figure(3);
    line.price = figure(4);
    line.amount = figure(5);
    line.name = cells.value(6);
    line.setRemark(cells.value(7));
    return line;
}

// The texts a line shows in columns 1 to 8.
inline QStringList cellsOf(const SaleLine& line) {
    QStringList cells;
    for (int column = SaleLines::Code; column < SaleLines::ColumnCount; ++column) {
        cells << SaleLines::text(line, column);
    }
    return cells;
}

// The texts the grid shows in columns 1 to 8 of a row.
inline QStringList cellsOf(const SaleLines& lines, int row) {
    QStringList cells;
    for (int column = SaleLines::Code; column < SaleLines::ColumnCount; ++column) {
        cells << lines.cell(row, column);
    }
    return cells;
}
