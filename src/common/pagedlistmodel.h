#pragma once

#include "data/keysetquery.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

class Database;

// A read-only table over a listing that is read a page at a time: the first page when the
// listing is opened, each further page when the view scrolls down to the end of what it holds
// (canFetchMore / fetchMore). Opening a listing of half a million rows reads one page, and the
// memory grows only with what the cashier scrolls through.
class PagedListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // How a column shows its value; NULL always shows as nothing.
    enum class Format {
        Text,
        General,      // a number in its shortest form (6.8)
        Money,        // ￥#,##0.00
        OneDecimal,   // #,##0.0
        TwoDecimals,  // #,##0.00
    };
    struct Column {
        QString title;
        int field = 0;  // position in the rows the listing reads
        Format format = Format::Text;
        // The order a click on the title sorts by; none: the title is no sort button.
        std::optional<SortKey> sortKey;
    };

    static constexpr int kPageSize = 100;

    explicit PagedListModel(Database& db, QObject* parent = nullptr);

    void setColumns(const QList<Column>& columns);
    const QList<Column>& columns() const { return m_columns; }

    // Replaces the rows with the first page of `listing`. DbError propagates, and the model
    // then keeps the rows it had.
    void open(const KeysetQuery& listing);
    // Replaces the rows with rows already read from `listing` up to `position`.
    void openRead(const KeysetQuery& listing, const QList<QVariantList>& rows,
                  const KeysetQuery::Position& position);
    // Every row of the listing has been read.
    bool complete() const { return m_position.atEnd; }
    const KeysetQuery& listing() const { return m_listing; }
    // A value of a row as read; an invalid QVariant outside the rows.
    QVariant field(int row, int field) const;

    // The text a value shows in a column of this format.
    static QString displayText(const QVariant& value, Format format);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

Q_SIGNALS:
    // A further page could not be read; the listing stops where it is.
    void fetchFailed(const QString& message);

private:
    Database& m_db;
    QList<Column> m_columns;
    KeysetQuery m_listing;
    KeysetQuery::Position m_position{0, {}, true};
    QList<QVariantList> m_rows;
};
