#pragma once

#include "salemodel/saleline.h"

#include <QAbstractTableModel>
#include <QString>
#include <QVector>

// The lines of the sale as typed values, and the table the line grid shows of them: nine
// columns, row 0 the header row, rows 1.. the sale lines, the last normally an empty line
// waiting for input. The texts a cell shows are made from the values here and nowhere else
// (quantities in their shortest form, prices, factors and amounts with two decimals, a dropped
// line "0" throughout); the cell being typed into shows what the cashier has typed so far.
class SaleLines : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        RowNo = 0,
        Code = 1,
        Unit = 2,
        Quantity = 3,
        Discount = 4,
        Price = 5,
        Amount = 6,
        Name = 7,
        Remark = 8,
        ColumnCount = 9
    };

    explicit SaleLines(QObject* parent = nullptr);

    // Grid rows, the header row included (the string grid's RowCount).
    int gridRowCount() const { return static_cast<int>(m_lines.size()) + 1; }
    // The last sale line's row number (RowCount - 1).
    int lastRow() const { return gridRowCount() - 1; }
    // The line of a grid row; an empty line for a row that is not a line.
    const SaleLine& line(int row) const;
    // Every line, row n at index n - 1.
    const QVector<SaleLine>& all() const { return m_lines; }
    void setLine(int row, const SaleLine& line);
    // Changes a line in place and tells the views.
    template <typename Change>
    void change(int row, Change change) {
        if (row >= 1 && row <= lastRow()) {
            change(m_lines[row - 1]);
            lineChanged(row);
        }
    }
    // Appends an empty line.
    void appendLine();
    // Empties line 1 and cuts the table back to it.
    void clearLines();
    // Replaces every line (no input line is added).
    void setLines(const QVector<SaleLine>& lines);
    // Sets the number of grid rows (header included), adding empty lines or cutting.
    void setGridRowCount(int count);
    // Changes whenever the row's line changes or the row is added; never repeats, so a
    // computation over a row can be kept while its stamp stays the same.
    quint64 rowStamp(int row) const;
    // Lines holding a product (SaleLine::holdsProduct).
    bool hasProducts() const;

    // The text the grid shows in a cell.
    QString cell(int row, int column) const;
    // The text a line shows in a column (its figures as the grid shows them).
    static QString text(const SaleLine& line, int column);
    // What the cashier has typed into the cell so far, shown there until the edit ends.
    void showTyping(int row, int column, const QString& text);
    void endTyping();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Row 0 serves as the column headers of a view that shows it as its header.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void lineChanged(int row);
    void cellChanged(int row, int column);

    QVector<SaleLine> m_lines;
    QVector<quint64> m_stamps;
    quint64 m_lastStamp = 0;
    int m_typingRow = -1;
    int m_typingColumn = -1;
    QString m_typing;
};
