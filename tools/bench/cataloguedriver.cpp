/*
 * Drives the catalogue dialog and the sale screen's product chooser with synthetic keys and
 * clicks, timing each action until the list that answers it paints. Before each timed step the
 * code sets m_watched to a view's object name, clears m_painted and installs this object as an
 * application-wide event filter. eventFilter then raises m_painted when a paint reaches that view,
 * and waitForPaint delivers events until that happens or kLimitMs passes. The catalogue is modal,
 * so openCatalogue's zero-interval timer runs measurement code inside the dialog's own loop. run
 * uses this once for the searches, category clicks and scrolling, then for plain reopenings, with
 * residentKb sampling memory along the way.
 */
#include "cataloguedriver.h"

#include "salemodel/salelines.h"
#include "salescreendriver.h"
#include "ui/catalogue/tfrm_spzl.h"
#include "ui/sale/tfrm_sell_pos.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Upper bound in milliseconds (30 s) for each wait on a paint, a count or an open catalogue; past
// it the loops give up instead of hanging.
constexpr qint64 kLimitMs = 30000;

}  // namespace

CatalogueDriver::CatalogueDriver(SaleScreenDriver& sale) : m_sale(sale) {}

// Takes the text after the six-character "VmRSS:" prefix, trims it and keeps the first
// space-separated field, so "VmRSS:   123456 kB" gives 123456. Returns 0 when the file cannot be
// opened or has no such line.
qint64 CatalogueDriver::residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return 0;
}

// Paint events go to the viewport, a child of the item view, so it is the parent's name that is
// matched and that must be a QAbstractItemView. It returns false every time, so every event still
// reaches its target.
bool CatalogueDriver::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        const QWidget* view = widget ? widget->parentWidget() : nullptr;
        if (view && view->objectName() == m_watched &&
            qobject_cast<const QAbstractItemView*>(view)) {
            m_painted = true;
        }
    }
    return false;
}

bool CatalogueDriver::waitForPaint() {
    QElapsedTimer limit;
    limit.start();
    // A do-while, so pending events are delivered at least once even when m_painted is already
    // set.
    do {
        QCoreApplication::processEvents();
    } while (!m_painted && limit.elapsed() < kLimitMs);
    return m_painted;
}

std::optional<qint64> CatalogueDriver::openCatalogue(
    const std::function<void(Tfrm_spzl&)>& inside) {
    // F4 is sent to the code box, so the box needs the focus first; processEvents lets the focus
    // change land before the key.
    auto* codeBox = m_sale.screen().findChild<QLineEdit*>(QStringLiteral("Txminput"));
    codeBox->setFocus();
    QCoreApplication::processEvents();
    m_watched = QStringLiteral("DBGrid1");
    m_painted = false;
    qApp->installEventFilter(this);
    std::optional<qint64> elapsed;
    QElapsedTimer timer;
    // Polls inside the catalogue's own loop, as a cashier looks up.
    QTimer poll;
    poll.setInterval(0);
    // Runs on each pass of the modal catalogue's loop and does nothing until the active modal
    // widget is the catalogue and either its grid has painted or the limit has passed. It captures
    // this frame's locals by reference, which stay alive because keyClick below returns only after
    // the dialog closes.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* catalogue = qobject_cast<Tfrm_spzl*>(QApplication::activeModalWidget());
        if (!catalogue || (!m_painted && timer.elapsed() < kLimitMs)) {
            return;
        }
        poll.stop();
        // Only a painted open records a time and runs `inside`; after a timeout the dialog is
        // closed unmeasured and `elapsed` stays empty.
        if (m_painted) {
            elapsed = timer.nsecsElapsed();
            qApp->removeEventFilter(this);
            inside(*catalogue);
        }
        // Rejecting ends the dialog's modal loop, which is what lets keyClick return.
        catalogue->reject();
    });
    poll.start();
    // Started right before F4, after the poll timer, so the time covers the key and what it
    // causes.
    timer.start();
    // Returns once the catalogue has closed.
    QTest::keyClick(codeBox, Qt::Key_F4);
    poll.stop();
    // Removing the filter again covers the timeout path, where the lambda never removed it.
    qApp->removeEventFilter(this);
    QCoreApplication::processEvents();
    // Offscreen, nothing gives the sale screen the focus back once the dialog has gone: a
    // click into it would then move no focus, and leave the chooser open over the grid.
    m_sale.activate();
    return elapsed;
}

qint64 CatalogueDriver::waitForCount(Tfrm_spzl& catalogue, const QElapsedTimer& timer) {
    const auto* label = catalogue.findChild<QLabel*>(QStringLiteral("recordCount"));
    QElapsedTimer limit;
    limit.start();
    // The label reads exactly "记录数：" while the count is pending. The returned time is taken even
    // after a timeout, so a count that never came shows as at least the limit.
    while (label->text() == QStringLiteral("记录数：") && limit.elapsed() < kLimitMs) {
        QCoreApplication::processEvents();
    }
    return timer.nsecsElapsed();
}

std::optional<CatalogueDriver::Answer> CatalogueDriver::search(Tfrm_spzl& catalogue,
                                                               const char* box,
                                                               const QString& text) {
    // Only one box holds text: `box` gets `text` and the other four are emptied, so an earlier
    // search cannot narrow this one. For example, "Edit6" with a barcode fills Edit6 and clears
    // Edit1 to Edit4.
    for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit6"}) {
        catalogue.findChild<QLineEdit*>(QString::fromLatin1(name))
            ->setText(qstrcmp(name, box) == 0 ? text : QString());
    }
    QCoreApplication::processEvents();
    m_watched = QStringLiteral("DBGrid1");
    m_painted = false;
    qApp->installEventFilter(this);
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(catalogue.findChild<QToolButton*>(QStringLiteral("SpeedButton2")),
                      Qt::LeftButton);
    const bool painted = waitForPaint();
    const qint64 elapsed = timer.nsecsElapsed();
    qApp->removeEventFilter(this);
    // The count that follows the rows is no part of the next measurement.
    const qint64 counted = waitForCount(catalogue, timer);
    // A search whose rows never painted is dropped whole, even when its count did show.
    return painted ? std::optional(Answer{elapsed, counted}) : std::nullopt;
}

std::optional<CatalogueDriver::Answer> CatalogueDriver::clickCategory(Tfrm_spzl& catalogue,
                                                                      const QString& caption,
                                                                      QString* count) {
    auto* tree = catalogue.findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
    QTreeWidgetItem* node = nullptr;
    // The first node in tree order whose caption equals `caption` exactly, including its "(code)"
    // part, is chosen; with no match the function returns nullopt.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(0) == caption) {
            node = *it;
            break;
        }
    }
    if (!node) {
        return std::nullopt;
    }
    // Scrolling the node into view and letting layout settle gives visualItemRect an on-screen
    // rectangle to press.
    tree->scrollToItem(node);
    QCoreApplication::processEvents();
    const QPoint at = tree->visualItemRect(node).center();
    m_watched = QStringLiteral("DBGrid1");
    m_painted = false;
    qApp->installEventFilter(this);
    QElapsedTimer timer;
    timer.start();
    // Timing runs from the press; the release is sent only after the paint, so it is not part of
    // the time.
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, at);
    const bool painted = waitForPaint();
    const qint64 elapsed = timer.nsecsElapsed();
    qApp->removeEventFilter(this);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
    const qint64 counted = waitForCount(catalogue, timer);
    *count = catalogue.findChild<QLabel*>(QStringLiteral("recordCount"))->text();
    return painted ? std::optional(Answer{elapsed, counted}) : std::nullopt;
}

void CatalogueDriver::scrollDown(Tfrm_spzl& catalogue, int rows, Result& result) {
    auto* grid = catalogue.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    QAbstractItemModel* model = grid->model();
    int before = -1;
    // Scrolls to the bottom again and again so the model fetches more rows, stopping at `rows` or
    // when a scroll adds none. A list of 3000 rows with `rows` at 10000 therefore stops at 3000
    // instead of looping.
    while (model->rowCount() < rows && model->rowCount() != before) {
        before = model->rowCount();
        grid->scrollToBottom();
        QCoreApplication::processEvents();
    }
    result.scrolledTo = model->rowCount();
}

void CatalogueDriver::measureInside(Tfrm_spzl& catalogue, const Plan& plan, Result& result) {
    result.residentOpenKb = residentKb();
    for (int i = 0; i < plan.runs; ++i) {
        // Fragments are used in turn, wrapping by modulo, so with three names the fourth run uses
        // the first again; both lists need at least one entry.
        const QString& name = plan.nameFragments.at(i % plan.nameFragments.size());
        if (const auto answer = search(catalogue, "Edit3", name)) {
            result.nameSearches.add(answer->painted);
            result.nameSearchesCounted.add(answer->counted);
        }
        const QString& barcode = plan.barcodeFragments.at(i % plan.barcodeFragments.size());
        if (const auto answer = search(catalogue, "Edit6", barcode)) {
            // Barcode searches keep only the painted time.
            result.barcodeSearches.add(answer->painted);
        }
        if (const auto answer =
                clickCategory(catalogue, plan.categoryCaption, &result.categoryCount)) {
            result.categoryClicks.add(answer->painted);
            result.categoryClicksCounted.add(answer->counted);
        }
    }
    // Back on every product, by name from the root, and scrolled down a long way.
    QString count;
    // The root node puts every product back before the scroll; its times and count are discarded.
    clickCategory(catalogue, QStringLiteral("商品类别"), &count);
    scrollDown(catalogue, plan.scrolledRows, result);
    result.residentScrolledKb = residentKb();
}

void CatalogueDriver::run(const Plan& plan, Result& result) {
    result.residentBeforeKb = residentKb();
    // Only the first opening carries the measurements; the other runs − 1 openings just open and
    // close, timing the open, and none are tried if the first failed.
    const auto first =
        openCatalogue([&](Tfrm_spzl& catalogue) { measureInside(catalogue, plan, result); });
    if (!first) {
        result.error = QStringLiteral("the catalogue never showed its first rows");
        return;
    }
    result.opens.add(*first);
    for (int i = 1; i < plan.runs; ++i) {
        if (const auto elapsed = openCatalogue([](Tfrm_spzl&) {})) {
            result.opens.add(*elapsed);
        }
    }
}

std::optional<qint64> CatalogueDriver::openChooser(const QString& code) {
    m_sale.clearSale();
    Tfrm_sell_pos& screen = m_sale.screen();
    auto* grid = screen.findChild<QTableView*>(QStringLiteral("grid1"));
    // The code cell of row 1 is clicked and typed into before the timer starts.
    const QRect cell = grid->visualRect(grid->model()->index(1, SaleLines::Code));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::keyClicks(grid, code);
    QCoreApplication::processEvents();
    auto* chooser = screen.findChild<QWidget*>(QStringLiteral("Panel4"));
    m_watched = QStringLiteral("DBGrid2");
    m_painted = false;
    qApp->installEventFilter(this);
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(grid, Qt::Key_Return);
    // The open counts only when DBGrid2 painted and Panel4 is visible.
    const bool painted = waitForPaint() && chooser->isVisible();
    const qint64 elapsed = timer.nsecsElapsed();
    qApp->removeEventFilter(this);
    // The cashier clicks back into the code box, which leaves the chooser.
    QTest::mouseClick(screen.findChild<QLineEdit*>(QStringLiteral("Txminput")), Qt::LeftButton);
    const bool left = !chooser->isVisible();
    // Clearing the sale before and after each call leaves the screen the same for the next one.
    m_sale.clearSale();
    return painted && left ? std::optional(elapsed) : std::nullopt;
}
