/*
 * A modal dialog for one account-set row. Five line edits hold name, company, telephone, fax and
 * address, and setValues and values() copy them to and from an AccountSetRow. Save hands values(),
 * EditMode and EditCode to an AccountSetEditor built on the caller's catalogue and context. The
 * editor's outcome decides whether the dialog closes, returns focus to the name box or stays as it
 * is. Enter in any box moves focus on instead of saving.
 */
#include "ui/accountsets/tadd_frm.h"

#include "accountsets/catalogue.h"
#include "ui/platform/centreonscreen.h"
#include "ui/platform/screenscale.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* button(const QString& name, const QString& text, QWidget* parent) {
    auto* result = new QPushButton(text, parent);
    result->setObjectName(name);
    // Enter in a box moves on; it must not save by way of a default button.
    result->setAutoDefault(false);
    return result;
}

}  // namespace

Tadd_frm::Tadd_frm(Catalogue& catalogue, AppContext& context, QWidget* parent)
    : QDialog(parent), m_editor(catalogue, context) {
    setObjectName(QStringLiteral("Tadd_frm"));
    setWindowTitle(QStringLiteral("增加账套"));
    const double scale = screenscale::of(screen());
    setFont(screenscale::scaledFont(font(), scale));
    buildControls();
    // Runs after buildControls so that sizeHint() covers the finished form: the width is 420
    // scaled for the screen and the height is what the boxes need. Centring comes after this, so
    // it uses the final size.
    resize(screenscale::scaled(420, scale), sizeHint().height());
    centreOnScreen(this);
}

QLineEdit* Tadd_frm::addBox(const QString& name, const QString& caption, QFormLayout* form) {
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    form->addRow(caption, box);
    connect(box, &QLineEdit::returnPressed, this, &Tadd_frm::focusNextBox);
    return box;
}

void Tadd_frm::buildControls() {
    auto* form = new QFormLayout;
    Edit1 = addBox(QStringLiteral("Edit1"), QStringLiteral("账套名称："), form);
    Edit2 = addBox(QStringLiteral("Edit2"), QStringLiteral("公司名称："), form);
    Edit3 = addBox(QStringLiteral("Edit3"), QStringLiteral("公司电话："), form);
    Edit4 = addBox(QStringLiteral("Edit4"), QStringLiteral("公司传真："), form);
    Edit5 = addBox(QStringLiteral("Edit5"), QStringLiteral("公司地址："), form);
    RzBitBtn4 = button(QStringLiteral("RzBitBtn4"), QStringLiteral("保存(&S)"), this);
    RzBitBtn5 = button(QStringLiteral("RzBitBtn5"), QStringLiteral("关闭(&C)"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RzBitBtn4);
    buttons->addWidget(RzBitBtn5);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(RzBitBtn4, &QPushButton::clicked, this, &Tadd_frm::RzBitBtn4Click);
    connect(RzBitBtn5, &QPushButton::clicked, this, &Tadd_frm::RzBitBtn5Click);
}

void Tadd_frm::focusNextBox() {
    focusNextChild();
}

void Tadd_frm::setValues(const AccountSetRow& row) {
    Edit1->setText(row.ztname);
    Edit2->setText(row.ztcompany);
    Edit3->setText(row.zttel);
    Edit4->setText(row.ztfax);
    Edit5->setText(row.ztaddress);
}

AccountSetRow Tadd_frm::values() const {
    AccountSetRow row;
    row.ztname = Edit1->text();
    row.ztcompany = Edit2->text();
    row.zttel = Edit3->text();
    row.ztfax = Edit4->text();
    row.ztaddress = Edit5->text();
    return row;
}

void Tadd_frm::RzBitBtn4Click() {
    // EditMode and EditCode are read at each click, so the caller sets them before exec();
    // values() takes the boxes as they are now.
    switch (m_editor.save(EditMode, EditCode, values())) {
        case AccountSetEditor::Outcome::Close:
            accept();
            break;
        case AccountSetEditor::Outcome::NameTaken:
            // NameTaken keeps the dialog open with focus on the name box, so the name can be
            // changed and saved again.
            Edit1->setFocus();
            break;
        case AccountSetEditor::Outcome::StayOpen:
            break;
    }
}

void Tadd_frm::RzBitBtn5Click() {
    reject();
}
