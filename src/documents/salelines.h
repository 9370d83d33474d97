#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVector>

// The sale in progress as the line grid holds it: nine text columns, row 0 the header row,
// rows 1.. the sale lines, the last normally an empty line waiting for input. Every figure is
// kept as the text shown; saving and loading read and write it by column number.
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
    // Column 8 of a line taken from a weighing-scale label: its amount is never recomputed.
    static inline const QString kBulkRemark = QStringLiteral("散装");

    explicit SaleLines(QObject* parent = nullptr);

    // Grid rows, the header row included (the string grid's RowCount).
    int gridRowCount() const { return static_cast<int>(m_rows.size()); }
    // The last sale line's row number (RowCount - 1).
    int lastRow() const { return gridRowCount() - 1; }
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    // Appends an empty line numbered in column 0.
    void appendLine();
    // Empties row 1 and cuts the table back to one line.
    void clearLines();
    // Sets the number of grid rows (header included), adding numbered empty lines or cutting.
    void setGridRowCount(int count);
    // Changes whenever a cell of the row changes or the row is added; never repeats, so a
    // computation over a row can be kept while its stamp stays the same.
    quint64 rowStamp(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Row 0 serves as the column headers of a view that shows it as its header.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList emptyLine(int row) const;
    QVector<QStringList> m_rows;
    QVector<quint64> m_stamps;
    quint64 m_lastStamp = 0;
};
