/*
 * Chooses an account set in a window that shows a two-column table of code and name filled from
 * AccountSets. The window edits a set through a modal Tadd_frm and deletes the selected row. It
 * opens the chosen set through openAccountSet from the OK button, a double-click or Enter on the
 * table. The catalogue is opened once when the window is built, and each edit reloads the list
 * ordered by code. A successful open hides the window and calls the openSaleScreen callback;
 * closing the window ends the program unless it has already ended.
 */
#include "ui/accountsets/tztao_frm.h"

#include "platform/appcontext.h"
#include "platform/eventlog.h"
#include "platform/messages.h"
#include "platform/program.h"
#include "ui/accountsets/tadd_frm.h"
#include "ui/platform/centreonscreen.h"
#include "ui/platform/screenscale.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QPushButton* button(const QString& name, const QString& text, QWidget* parent) {
    auto* result = new QPushButton(text, parent);
    result->setObjectName(name);
    return result;
}

// Minimum height and point size both go through screenscale::scaled with the window's scale, so
// the banner grows with the screen.
QLabel* banner(QWidget* parent, double scale) {
    auto* label = new QLabel(QStringLiteral("Orvane进销存"), parent);
    label->setObjectName(QStringLiteral("banner"));
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumHeight(screenscale::scaled(72, scale));
    label->setStyleSheet(
        QStringLiteral(
            "QLabel { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f4e8c, "
            "stop:1 #4f8fd8); color: white; font-size: %1pt; font-weight: bold; }")
            .arg(screenscale::scaled(22, scale)));
    return label;
}

}  // namespace

Tztao_frm::Tztao_frm(AppContext& context, std::function<void(AppContext&)> openSaleScreen,
                     QWidget* parent)
    : QWidget(parent),
      m_context(context),
      m_openSaleScreen(std::move(openSaleScreen)),
      m_sets(context) {
    setObjectName(QStringLiteral("Tztao_frm"));
    setWindowTitle(QStringLiteral("选择账套"));
    const double scale = screenscale::of(screen());
    setFont(screenscale::scaledFont(font(), scale));
    buildControls();
    resize(screenscale::scaled(520, scale), screenscale::scaled(400, scale));
    centreOnScreen(this);
    // FormCreate runs last because it fills m_model and sets DBGridEh1's current index, both of
    // which buildControls creates.
    FormCreate();
}

Tztao_frm::~Tztao_frm() = default;

void Tztao_frm::buildControls() {
    m_model = new QStandardItemModel(0, 2, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("账套编码"), QStringLiteral("账套名称")});
    DBGridEh1 = new QTableView(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setModel(m_model);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the list for the buttons instead of walking its cells.
    DBGridEh1->setTabKeyNavigation(false);
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->horizontalHeader()->setStretchLastSection(true);

    RzBitBtn1 = button(QStringLiteral("RzBitBtn1"), QStringLiteral("新增(&N)"), this);
    RzBitBtn2 = button(QStringLiteral("RzBitBtn2"), QStringLiteral("修改(&M)"), this);
    RzBitBtn3 = button(QStringLiteral("RzBitBtn3"), QStringLiteral("删除(&D)"), this);
    RzBitBtn4 = button(QStringLiteral("RzBitBtn4"), QStringLiteral("确定(&O)"), this);
    RzBitBtn5 = button(QStringLiteral("RzBitBtn5"), QStringLiteral("退出(&X)"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    buttons->addWidget(RzBitBtn3);
    buttons->addStretch();
    buttons->addWidget(RzBitBtn4);
    buttons->addWidget(RzBitBtn5);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(banner(this, screenscale::of(screen())));
    layout->addWidget(DBGridEh1, 1);
    layout->addLayout(buttons);

    connect(RzBitBtn1, &QPushButton::clicked, this, &Tztao_frm::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tztao_frm::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &Tztao_frm::RzBitBtn3Click);
    connect(RzBitBtn4, &QPushButton::clicked, this, &Tztao_frm::RzBitBtn4Click);
    connect(RzBitBtn5, &QPushButton::clicked, this, &Tztao_frm::RzBitBtn5Click);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &Tztao_frm::DBGridEh1DblClick);
    // The filter lets Enter on the table open the selected set, in eventFilter.
    DBGridEh1->installEventFilter(this);
}

void Tztao_frm::FormCreate() {
    // The first listing passes false for orderedByCode; lists shown after an edit pass true.
    m_sets.openCatalogue();
    showList(false);
}

void Tztao_frm::showList(bool orderedByCode) {
    m_sets.reload(orderedByCode);
    fillList();
}

void Tztao_frm::fillList() {
    // Removes every row first, so a refill after a reload or a delete never doubles the list.
    m_model->removeRows(0, m_model->rowCount());
    for (const AccountSetRow& row : m_sets.rows()) {
        m_model->appendRow({new QStandardItem(row.ztcode), new QStandardItem(row.ztname)});
    }
    if (m_model->rowCount() > 0) {
        // Selecting the first row lets OK or Enter act at once without a click; an empty list
        // leaves no current index, so selectedRow() gives -1.
        DBGridEh1->setCurrentIndex(m_model->index(0, 0));
    }
}

int Tztao_frm::selectedRow() const {
    const QModelIndex current = DBGridEh1->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void Tztao_frm::RzBitBtn1Click() {
    editAccountSet(QStringLiteral("1"), nullptr);
}

void Tztao_frm::RzBitBtn2Click() {
    // When m_sets.row gives no row for the selection, the modify button does nothing.
    if (const AccountSetRow* row = m_sets.row(selectedRow())) {
        editAccountSet(QStringLiteral("2"), row);
    }
}

// Without a catalogue the editor could store nothing: the failure is told again instead.
void Tztao_frm::editAccountSet(const QString& editMode, const AccountSetRow* row) {
    if (!m_sets.catalogue()) {
        m_context.messages->error(QStringLiteral("打开套账数据库失败，请检查!"));
        return;
    }
    {
        Tadd_frm editor(*m_sets.catalogue(), m_context, this);
        editor.EditMode = editMode;
        if (row) {
            editor.EditCode = row->ztcode;
            editor.setValues(*row);
        }
        editor.exec();
    }
    // Reloads whether the dialog was saved or closed, since the result of exec() is not looked at.
    showList(true);
}

void Tztao_frm::RzBitBtn3Click() {
    // Uses fillList rather than showList, so the table is redrawn from m_sets' rows without
    // reading the catalogue again, and only when remove reports success.
    if (m_sets.remove(selectedRow())) {
        fillList();
    }
}

void Tztao_frm::RzBitBtn4Click() {
    openAccountSet(selectedRow());
}

void Tztao_frm::DBGridEh1DblClick(const QModelIndex& index) {
    openAccountSet(index.row());
}

// Enter on the list opens the selected set, as "确定" and a double-click do.
bool Tztao_frm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGridEh1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RzBitBtn4Click();
            // Returning true keeps the table from handling the Enter itself.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// After "数据库出错!" the screen stays up for another choice.
void Tztao_frm::openAccountSet(int index) {
    if (!m_sets.open(index)) {
        return;
    }
    // Hidden rather than closed, because closeEvent would end the program; the window stays alive
    // behind the sale screen.
    hide();
    if (m_openSaleScreen) {
        m_openSaleScreen(m_context);
    }
}

void Tztao_frm::RzBitBtn5Click() {
    close();
}

// The log tells when the till was ready for a choice: how long the start took.
void Tztao_frm::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // m_drawn makes the log line appear only on the first paint and not on every repaint.
    if (!m_drawn) {
        m_drawn = true;
        eventlog::info(QStringLiteral("program"), QStringLiteral("account-set screen shown"));
    }
}

void Tztao_frm::closeEvent(QCloseEvent* event) {
    event->accept();
    // The check keeps end() from running a second time once the program has already ended.
    if (!m_context.program->ended()) {
        m_context.program->end();
    }
}
