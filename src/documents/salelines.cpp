/*
 * A Qt table model that holds the sale grid as rows of text, with row 0 holding the column headers
 * and each later row one line, its number in column 0. Every row carries a stamp taken from one
 * rising counter, renewed whenever a cell of the row changes, so a caller can tell whether a row
 * changed since it last read it. The grid never shrinks below the header row and one line.
 */
#include "documents/salelines.h"

namespace {

// The texts of row 0, which also serve as the horizontal header; the first and last columns have
// none.
const QStringList kHeaders = {QString(),
                              QStringLiteral("速记码"),
                              QStringLiteral("单位"),
                              QStringLiteral("数量"),
                              QStringLiteral("折扣"),
                              QStringLiteral("售价"),
                              QStringLiteral("实收金额"),
                              QStringLiteral("品名规格"),
                              QString()};

}  // namespace

SaleLines::SaleLines(QObject* parent) : QAbstractTableModel(parent) {
    m_rows = {kHeaders, emptyLine(1)};
    // Braced initialisation runs left to right, so the header row gets the lower of the two fresh
    // stamps.
    m_stamps = {++m_lastStamp, ++m_lastStamp};
}

// A row out of range gives 0.
quint64 SaleLines::rowStamp(int row) const {
    return row >= 0 && row < gridRowCount() ? m_stamps[row] : 0;
}

QStringList SaleLines::emptyLine(int row) const {
    QStringList line(ColumnCount);
    line[RowNo] = QString::number(row);
    return line;
}

QString SaleLines::cell(int row, int column) const {
    if (row < 0 || row >= gridRowCount() || column < 0 || column >= ColumnCount) {
        return QString();
    }
    return m_rows[row][column];
}

void SaleLines::setCell(int row, int column, const QString& text) {
    if (row < 0 || row >= gridRowCount() || column < 0 || column >= ColumnCount) {
        return;
    }
    // Writing the text a cell already holds keeps the stamp and signals nothing.
    if (m_rows[row][column] == text) {
        return;
    }
    m_rows[row][column] = text;
    m_stamps[row] = ++m_lastStamp;
    const QModelIndex at = index(row, column);
    Q_EMIT dataChanged(at, at, {Qt::DisplayRole, Qt::EditRole});
}

void SaleLines::appendLine() {
    const int row = gridRowCount();
    beginInsertRows(QModelIndex(), row, row);
    m_rows.append(emptyLine(row));
    m_stamps.append(++m_lastStamp);
    endInsertRows();
}

void SaleLines::clearLines() {
    // Keeps the header and one line, then blanks that line from Code on, leaving its row number;
    // only cells that held text get a new stamp.
    setGridRowCount(2);
    for (int column = Code; column < ColumnCount; ++column) {
        setCell(1, column, QString());
    }
}

void SaleLines::setGridRowCount(int count) {
    count = qMax(count, 2);
    if (count < gridRowCount()) {
        beginRemoveRows(QModelIndex(), count, gridRowCount() - 1);
        m_rows.resize(count);
        m_stamps.resize(count);
        endRemoveRows();
    }
    while (gridRowCount() < count) {
        appendLine();
    }
}

int SaleLines::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : gridRowCount();
}

int SaleLines::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SaleLines::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return QVariant();
    }
    return cell(index.row(), index.column());
}

bool SaleLines::setData(const QModelIndex& index, const QVariant& value, int role) {
    // The header row and the row-number column cannot be written from a view.
    if (!index.isValid() || role != Qt::EditRole || index.row() == 0 || index.column() == 0) {
        return false;
    }
    setCell(index.row(), index.column(), value.toString());
    return true;
}

QVariant SaleLines::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return cell(0, section);
}

Qt::ItemFlags SaleLines::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    // Cells are not marked editable, so views open no editor.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
