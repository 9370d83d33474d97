/*
 * Keeps m_lines and a parallel m_stamps, row n at index n - 1. Every change goes through change,
 * setLines or appendLine, each of which draws a fresh stamp from m_lastStamp and sends the model
 * signal. Cell texts are made on demand, with one typed cell overlaid.
 */
#include "salemodel/salelines.h"

#include "platform/numbers.h"

namespace {

const QStringList kHeaders = {QString(),
                              QStringLiteral("速记码"),
                              QStringLiteral("单位"),
                              QStringLiteral("数量"),
                              QStringLiteral("折扣"),
                              QStringLiteral("售价"),
                              QStringLiteral("实收金额"),
                              QStringLiteral("品名规格"),
                              QString()};

QString general(const std::optional<double>& value) {
    return value ? num::general(*value) : QString();
}

QString money(const std::optional<double>& value) {
    return value ? num::fixed(*value, 2) : QString();
}

}  // namespace

SaleLines::SaleLines(QObject* parent) : QAbstractTableModel(parent) {
    // One empty line from the start, matching the two-row minimum of setGridRowCount.
    m_lines = {SaleLine()};
    m_stamps = {++m_lastStamp};
}

const SaleLine& SaleLines::line(int row) const {
    // Rows out of range, row 0 included, read a shared empty line, so callers need no check.
    static const SaleLine kNone;
    return row >= 1 && row <= lastRow() ? m_lines[row - 1] : kNone;
}

void SaleLines::setLine(int row, const SaleLine& line) {
    change(row, [&line](SaleLine& held) { held = line; });
}

void SaleLines::lineChanged(int row) {
    // Only change calls this, after its range check. The RowNo column is left out of the signal
    // because it never changes.
    m_stamps[row - 1] = ++m_lastStamp;
    Q_EMIT dataChanged(index(row, Code), index(row, Remark), {Qt::DisplayRole, Qt::EditRole});
}

quint64 SaleLines::rowStamp(int row) const {
    return row >= 1 && row <= lastRow() ? m_stamps[row - 1] : 0;
}

bool SaleLines::hasProducts() const {
    return std::any_of(m_lines.begin(), m_lines.end(),
                       [](const SaleLine& line) { return line.holdsProduct(); });
}

void SaleLines::appendLine() {
    const int row = gridRowCount();
    beginInsertRows(QModelIndex(), row, row);
    m_lines.append(SaleLine());
    m_stamps.append(++m_lastStamp);
    endInsertRows();
}

void SaleLines::clearLines() {
    setGridRowCount(2);
    setLine(1, SaleLine());
}

// Rows are added or cut rather than the model reset: a reset would make the views forget what
// they keep per row (the header row hidden, the row heights).
void SaleLines::setLines(const QVector<SaleLine>& lines) {
    // Typing ends first so no typed text overlays a replaced cell.
    endTyping();
    // Example: 3 lines give 4 grid rows and no input line; an empty vector still leaves one empty
    // line.
    setGridRowCount(static_cast<int>(lines.size()) + 1);
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        m_lines[i] = i < lines.size() ? lines[i] : SaleLine();
        // Every row gets a new stamp, changed or not, so LineCalculator works each one out again.
        m_stamps[i] = ++m_lastStamp;
    }
    Q_EMIT dataChanged(index(1, Code), index(lastRow(), Remark), {Qt::DisplayRole, Qt::EditRole});
}

void SaleLines::setGridRowCount(int count) {
    // A cut removes rows count onward in one removal; growth announces each row through
    // appendLine.
    count = qMax(count, 2);
    if (count < gridRowCount()) {
        beginRemoveRows(QModelIndex(), count, gridRowCount() - 1);
        m_lines.resize(count - 1);
        m_stamps.resize(count - 1);
        endRemoveRows();
    }
    while (gridRowCount() < count) {
        appendLine();
    }
}

QString SaleLines::text(const SaleLine& line, int column) {
    // A dropped line shows 0 in every column; cell gives the row number before calling this.
    if (line.dropped) {
        return QStringLiteral("0");
    }
    switch (column) {
        case Code:
            return line.code;
        case Unit:
            return line.unit;
        case Quantity:
            return general(line.quantity);
        case Discount:
            return money(line.discount);
        case Price:
            return money(line.price);
        case Amount:
            return money(line.amount);
        case Name:
            return line.name;
        case Remark:
            return line.remark;
        default:
            return QString();
    }
}

QString SaleLines::cell(int row, int column) const {
    if (row < 0 || row >= gridRowCount() || column < 0 || column >= ColumnCount) {
        return QString();
    }
    if (row == 0) {
        return kHeaders[column];
    }
    if (column == RowNo) {
        return QString::number(row);
    }
    if (row == m_typingRow && column == m_typingColumn) {
        return m_typing;
    }
    return text(m_lines[row - 1], column);
}

void SaleLines::showTyping(int row, int column, const QString& text) {
    // Moving to another cell repaints the previous one with its stored text.
    if (row != m_typingRow || column != m_typingColumn) {
        endTyping();
    }
    m_typingRow = row;
    m_typingColumn = column;
    m_typing = text;
    cellChanged(row, column);
}

void SaleLines::endTyping() {
    const int row = m_typingRow;
    const int column = m_typingColumn;
    m_typingRow = -1;
    m_typingColumn = -1;
    m_typing.clear();
    // Skips the repaint when no typing was active (-1) or the row was cut meanwhile.
    if (row >= 0 && row < gridRowCount()) {
        cellChanged(row, column);
    }
}

void SaleLines::cellChanged(int row, int column) {
    const QModelIndex at = index(row, column);
    Q_EMIT dataChanged(at, at, {Qt::DisplayRole, Qt::EditRole});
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
    // No cell is editable through the model; typed text reaches the grid only through showTyping.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
