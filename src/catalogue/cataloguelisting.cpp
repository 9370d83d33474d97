/*
 * Builds the keyset listings the catalogue grid shows and hands them to the paged model. base()
 * selects the 38 columns of kFields from 商品. listEveryProduct, listCategory and search each add
 * their filter, order and tie keys to it, then show() opens the first page and resets the count
 * and the sort. sortBy reuses the stored m_listing with a new order, and keeps m_extraTies so a
 * search's rows still have a unique order. count() runs the listing's own count only when the
 * first page did not hold every row.
 */
#include "catalogue/cataloguelisting.h"

#include "common/searchtext.h"
#include "data/database.h"
#include "data/textindex.h"

#include <QStringList>

namespace {

using Format = PagedListModel::Format;

// The product columns every listing reads, in this order.
const QStringList kFields = {
    QStringLiteral("编码"),   QStringLiteral("条码"),   QStringLiteral("品名"),
    QStringLiteral("单位"),   QStringLiteral("进价"),   QStringLiteral("批价"),
    QStringLiteral("售价"),   QStringLiteral("上限"),   QStringLiteral("下限"),
    QStringLiteral("供应商"), QStringLiteral("公司名"), QStringLiteral("淘汰否"),
    QStringLiteral("价格一"), QStringLiteral("价格二"), QStringLiteral("价格三"),
    QStringLiteral("价格四"), QStringLiteral("价格五"), QStringLiteral("价格六"),
    QStringLiteral("价格七"), QStringLiteral("价格八"), QStringLiteral("价格九"),
    QStringLiteral("价格十"), QStringLiteral("大包装"), QStringLiteral("换算数"),
    QStringLiteral("柜组"),   QStringLiteral("备注"),   QStringLiteral("小包装"),
    QStringLiteral("价格11"), QStringLiteral("价格12"), QStringLiteral("价格13"),
    QStringLiteral("价格14"), QStringLiteral("价格15"), QStringLiteral("价格16"),
    QStringLiteral("价格17"), QStringLiteral("价格18"), QStringLiteral("价格19"),
    QStringLiteral("价格20"), QStringLiteral("保质期"),
};

// The warehouse list's entry meaning no warehouse filter; search treats it the same as an empty
// box.
const QString kEveryWarehouse = QStringLiteral("全部仓库");

// Every column is named with its table, because a search joins 商品 with 库存, which also has a 编码
// column.
QString qualified(const QString& field) {
    return QStringLiteral("商品.") + field;
}

// A sort key on 商品.field; whether it is numeric is the caller's choice, and the key's second flag
// is false only for 编码.
SortKey key(const QString& field, bool numeric) {
    return SortKey{qualified(field), field != QStringLiteral("编码"), numeric};
}

// 编码 is the last tie of every listing apart from a search's extra keys: it is the whole order in
// listEveryProduct and follows any other order.
const SortKey kCodeKey = key(QStringLiteral("编码"), false);

// One kGrid entry: the product field shown, an optional title replacing the field's name, the
// display format, and whether the title sorts; sortable false leaves Column::sortKey empty.
struct GridColumn {
    const char* field;
    const char* title;  // nullptr: the field's name
    Format format;
    bool sortable;
};

// The grid's columns, in this order.
constexpr GridColumn kGrid[] = {
    {"编码", nullptr, Format::Text, true},          {"条码", "速记码", Format::Text, true},
    {"品名", "品名+规格", Format::Text, true},      {"单位", nullptr, Format::Text, true},
    {"进价", nullptr, Format::Money, true},         {"批价", nullptr, Format::Money, true},
    {"售价", nullptr, Format::Money, true},         {"上限", nullptr, Format::OneDecimal, true},
    {"下限", nullptr, Format::OneDecimal, true},    {"供应商", nullptr, Format::Text, true},
    {"公司名", nullptr, Format::Text, true},        {"淘汰否", nullptr, Format::Text, true},
    {"价格一", nullptr, Format::Money, true},       {"价格二", nullptr, Format::Money, true},
    {"价格三", nullptr, Format::Money, true},       {"价格四", nullptr, Format::Money, true},
    {"价格五", nullptr, Format::Money, true},       {"价格六", nullptr, Format::Money, true},
    {"价格七", nullptr, Format::Money, true},       {"价格八", nullptr, Format::Money, true},
    {"价格九", nullptr, Format::Money, true},       {"价格十", nullptr, Format::Money, true},
    {"柜组", nullptr, Format::Text, true},          {"备注", "条形码", Format::Text, true},
    {"大包装", nullptr, Format::Text, true},        {"换算数", nullptr, Format::Text, true},
    {"小包装", nullptr, Format::TwoDecimals, true}, {"保质期", nullptr, Format::Text, false},
};

// The column's field is the name's position in kFields, which is also its position in every row
// base() selects. A non-Text format makes the sort key numeric: 售价 (Money) sorts as a number,
// while 编码 (Text) does not.
PagedListModel::Column gridColumn(const GridColumn& column) {
    const QString field = QString::fromUtf8(column.field);
    PagedListModel::Column result;
    result.title = column.title ? QString::fromUtf8(column.title) : field;
    result.field = int(kFields.indexOf(field));
    result.format = column.format;
    if (column.sortable) {
        result.sortKey = key(field, column.format != Format::Text);
    }
    return result;
}

// A box's condition: contains the box's text, cleaned and trimmed; an empty box matches every
// value that is not NULL, as like '%%' does. A box with text is also a term for the substring
// index.
void addContains(const SqlDialect& dialect, const QString& field, const QString& box,
                 QStringList& conditions, QVariantList& params, QList<TextTerm>& terms) {
    const QString column = qualified(field);
    const QString text = searchtext::cleaned(box).trimmed();
    if (text.isEmpty()) {
        // No parameter is added for this condition, so params stays in step with the ? marks of
        // the other conditions.
        conditions << column + QStringLiteral(" IS NOT NULL");
        return;
    }
    // Open at both ends: the box text ab becomes %ab% and matches ab anywhere in the column; the
    // same pattern goes into the text index term.
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    conditions << dialect.likeIgnoringCase(column);
    params << pattern;
    terms << TextTerm{{field}, pattern};
}

}  // namespace

// The grid starts without 进价, the column only some operators may see.
CatalogueListing::CatalogueListing(Database& db, PagedListModel& model) : m_db(db), m_model(model) {
    setCostPriceShown(false);
}

// Rebuilds the whole column list from kGrid in its order and replaces the model's columns; 进价 is
// the only entry this can leave out.
void CatalogueListing::setCostPriceShown(bool shown) {
    QList<PagedListModel::Column> columns;
    for (const GridColumn& column : kGrid) {
        if (shown || QString::fromUtf8(column.field) != QStringLiteral("进价")) {
            columns << gridColumn(column);
        }
    }
    m_model.setColumns(columns);
}

// The columns are selected in kFields order, so a field's value sits at kFields.indexOf(field) and
// matches the Field enum (编码 0, 进价 4, 售价 6). There is no where clause and no order here: each
// listing adds its own.
KeysetQuery CatalogueListing::base() const {
    QStringList select;
    for (const QString& field : kFields) {
        select << qualified(field);
    }
    KeysetQuery listing;
    listing.select = select.join(u',');
    listing.from = QStringLiteral("商品");
    return listing;
}

// The first page is opened before anything is stored, so a DbError from open leaves m_listing,
// m_count and m_sort as they were. When that page read every row, rowCount is the count (for
// example 37 rows with 100-row pages); otherwise the count waits for count(). A new listing drops
// the previous title sort.
void CatalogueListing::show(const KeysetQuery& listing) {
    m_model.open(listing);
    // A listing read whole with its first page needs no count of its own.
    m_count = m_model.complete() ? std::optional<qint64>(m_model.rowCount()) : std::nullopt;
    m_listing = listing;
    m_sort.reset();
}

// The count is taken once per listing and kept; sortBy leaves it alone because a new order does
// not change the rows.
qint64 CatalogueListing::count() {
    if (!m_count) {
        m_count = m_listing.count(m_db);
    }
    return *m_count;
}

// Ordered by 编码 alone with no ties; m_extraTies is cleared so a later sortBy adds only 编码 as a
// tie.
void CatalogueListing::listEveryProduct() {
    KeysetQuery listing = base();
    listing.order = kCodeKey;
    m_extraTies.clear();
    show(listing);
}

void CatalogueListing::listCategory(const CategoryNode& node) {
    KeysetQuery listing = base();
    const QString name = node.name.trimmed();
    // A blank name, a category named 商品类别, or an empty code keeps base()'s empty filter, so the
    // whole catalogue is listed by 品名.
    if (!name.isEmpty() && name != QStringLiteral("商品类别") && !node.code.isEmpty()) {
        const QString code = qualified(QStringLiteral("编码"));
        const SqlDialect& dialect = m_db.dialect();
        // There are two prefix conditions on the same column. The first is bound to the category's
        // code and the second to B followed by it, each taking its parameters from prefixRange in
        // that order.
        listing.where =
            dialect.startsWith(code) + QStringLiteral(" OR ") + dialect.startsWith(code);
        listing.params = SqlDialect::prefixRange(node.code) +
                         SqlDialect::prefixRange(QStringLiteral("B") + node.code);
        // A category is a small part of the catalogue: its rows first, then their order.
        listing.filterFirst = true;
    }
    // 品名 can repeat, so 编码 breaks ties and gives each row a unique keyset position.
    listing.order = key(QStringLiteral("品名"), false);
    listing.ties = {kCodeKey};
    m_extraTies.clear();
    show(listing);
}

// Joins each product with its stock rows, so a product with stock rows in three warehouses is
// listed three times.
void CatalogueListing::search(const CatalogueSearch& boxes) {
    const SqlDialect& dialect = m_db.dialect();
    // The join condition comes first and the box conditions follow in boxFields order, with params
    // appended in the order of their ? marks.
    QStringList conditions{QStringLiteral("商品.编码=库存.编码")};
    QVariantList params;
    QList<TextTerm> terms;
    // The supplier box searches 公司名 and the barcode box searches 备注, the column the grid titles
    // 条形码.
    const std::pair<const char*, const QString*> boxFields[] = {
        {"编码", &boxes.code},       {"条码", &boxes.quickCode}, {"品名", &boxes.name},
        {"公司名", &boxes.supplier}, {"备注", &boxes.barcode},
    };
    for (const auto& [field, box] : boxFields) {
        addContains(dialect, QString::fromUtf8(field), *box, conditions, params, terms);
    }
    // When the warehouse is empty or 全部仓库, IS NOT NULL still requires a stock row with a 货位;
    // otherwise the 货位 must equal the chosen warehouse.
    if (!boxes.warehouse.isEmpty() && boxes.warehouse != kEveryWarehouse) {
        conditions << QStringLiteral("库存.货位=?");
        params << boxes.warehouse;
    } else {
        conditions << QStringLiteral("库存.货位 IS NOT NULL");
    }
    KeysetQuery listing = base();
    // CROSS JOIN keeps SQLite scanning the products (through the index that holds every
    // searched column) and looking their stock rows up, whatever statistics it has.
    listing.from = QStringLiteral("商品 CROSS JOIN 库存");
    listing.where = conditions.join(QStringLiteral(" AND "));
    listing.params = params;
    listing.order = key(QStringLiteral("条码"), false);
    // 编码 alone cannot tell a search's rows apart, so 库存.货位 is the last tie; it is kept in
    // m_extraTies for later title sorts.
    m_extraTies = {SortKey{QStringLiteral("库存.货位"), false, false}};
    listing.ties = QList<SortKey>{kCodeKey} + m_extraTies;
    // Only boxes with text gave terms; with every box empty, narrow receives an empty list.
    textindex::narrow(m_db, listing, terms);
    show(listing);
}

// Rebuilds the current listing with the column's key and reopens it; m_listing and m_sort change
// only after open succeeds. Clicking a column sorts ascending, clicking it again sorts descending,
// and a third click sorts ascending again; clicking another column starts at ascending.
bool CatalogueListing::sortBy(int column) {
    const QList<PagedListModel::Column>& columns = m_model.columns();
    if (column < 0 || column >= columns.size() || !columns.at(column).sortKey) {
        return false;
    }
    const bool reverse = m_sort && m_sort->first == column;
    const Qt::SortOrder order =
        reverse && m_sort->second == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    KeysetQuery listing = m_listing;
    listing.order = *columns.at(column).sortKey;
    // A sort on 编码 itself needs no 编码 tie, only the extra keys. Any other column ties on 编码 and
    // then the extra keys: a search sorted by 售价 ties on 编码 and then 库存.货位.
    listing.ties = listing.order.expression == kCodeKey.expression
                       ? m_extraTies
                       : QList<SortKey>{kCodeKey} + m_extraTies;
    listing.descending = order == Qt::DescendingOrder;
    m_model.open(listing);
    m_listing = listing;
    m_sort = std::make_pair(column, order);
    return true;
}
