/*
 * Holds the rows read so far from a keyset listing and the position after the last of them. open
 * fetches the first page and replaces everything through openRead. The view then calls
 * canFetchMore and fetchMore, which read the next page from m_position and append it. data formats
 * each cell through displayText, using its column's field position and Format.
 */
#include "common/pagedlistmodel.h"

#include "data/dberror.h"
#include "platform/numbers.h"

namespace {

// #,##0 with the given decimals: 1234.5 -> 1,234.50; the sign stays in front of everything.
QString grouped(double value, int decimals) {
    // For -1234.5 with 2 decimals, fixed gives -1234.50 and the sign is removed. Commas then go in
    // every three digits left of the point (1,234.50), and the sign is put back: -1,234.50.
    QString text = num::fixed(value, decimals);
    const bool negative = text.startsWith(u'-');
    if (negative) {
        text.remove(0, 1);
    }
    const qsizetype point = text.indexOf(u'.');
    // Starts three digits left of the point and stops before the first digit, so 123.00 gets no
    // comma and 1234567 gets two.
    for (qsizetype at = (point < 0 ? text.size() : point) - 3; at > 0; at -= 3) {
        text.insert(at, u',');
    }
    return negative ? QStringLiteral("-") + text : text;
}

}  // namespace

PagedListModel::PagedListModel(Database& db, QObject* parent)
    : QAbstractTableModel(parent), m_db(db) {}

void PagedListModel::setColumns(const QList<Column>& columns) {
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void PagedListModel::open(const KeysetQuery& listing) {
    KeysetQuery::Position position;
    // The page is read before the reset, so a DbError leaves the model's rows, listing and
    // position untouched.
    const QList<QVariantList> rows = listing.fetch(m_db, position, kPageSize);
    openRead(listing, rows, position);
}

void PagedListModel::openRead(const KeysetQuery& listing, const QList<QVariantList>& rows,
                              const KeysetQuery::Position& position) {
    beginResetModel();
    m_listing = listing;
    m_rows = rows;
    m_position = position;
    endResetModel();
}

QVariant PagedListModel::field(int row, int field) const {
    if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_rows[row].size()) {
        return QVariant();
    }
    return m_rows[row][field];
}

QString PagedListModel::displayText(const QVariant& value, Format format) {
    if (value.isNull()) {
        return QString();
    }
    const QString text = value.toString();
    // Text columns are never parsed; a numeric column whose value does not parse shows its text as
    // read.
    const auto number = format == Format::Text ? std::nullopt : num::parse(text);
    if (!number) {
        return text;
    }
    switch (format) {
        case Format::General:
            return num::general(*number);
        case Format::Money: {
            const QString amount = grouped(*number, 2);
            // The minus sign goes before the currency sign: -5 shows as -￥5.00.
            return amount.startsWith(u'-') ? QStringLiteral("-￥") + amount.mid(1)
                                           : QStringLiteral("￥") + amount;
        }
        case Format::OneDecimal:
            return grouped(*number, 1);
        case Format::TwoDecimals:
            return grouped(*number, 2);
        case Format::Text:
            break;
    }
    return text;
}

int PagedListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PagedListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant PagedListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= m_columns.size()) {
        return QVariant();
    }
    const Column& column = m_columns.at(index.column());
    if (role == Qt::TextAlignmentRole) {
        // Numeric formats are right-aligned; Text columns use the view's default alignment.
        return column.format == Format::Text ? QVariant()
                                             : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole) {
        return QVariant();
    }
    return displayText(field(index.row(), column.field), column.format);
}

QVariant PagedListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size()) {
        return m_columns.at(section).title;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool PagedListModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !m_position.atEnd;
}

void PagedListModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || m_position.atEnd) {
        return;
    }
    QList<QVariantList> rows;
    try {
        rows = m_listing.fetch(m_db, m_position, kPageSize);
    } catch (const DbError& e) {
        // Marking the end makes canFetchMore false, so the view does not retry the failing page on
        // every scroll; the rows already shown stay.
        m_position.atEnd = true;
        Q_EMIT fetchFailed(e.message());
        return;
    }
    // An empty page adds nothing, and no empty range is handed to beginInsertRows.
    if (rows.isEmpty()) {
        return;
    }
    const int first = int(m_rows.size());
    beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
    m_rows << rows;
    endInsertRows();
}
