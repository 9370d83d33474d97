/*
 * A frameless sign-on dialog. The cashier picks or types an operator number; the name is looked up
 * when the focus reaches the password box. Enter there, or the login picture, calls
 * SignOn::signOn, which on acceptance hands the operator to the SignOnTarget and accepts. Only the
 * close picture lets the dialog go without signing on: it sets m_closing, releases the data and
 * ends the program, and only then does reject close anything. The two pictures act as buttons
 * through filterPicture, and the login picture and the window's background also drag the window.
 */
#include "ui/operators/tfrmuserlogin.h"

#include "data/dberror.h"
#include "data/tdata.h"
#include "operators/signontarget.h"
#include "platform/appcontext.h"
#include "platform/messages.h"
#include "platform/program.h"
#include "ui/common/closeformqueries.h"
#include "ui/platform/centreonscreen.h"
#include "ui/platform/screenscale.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QWindow>

namespace {

// Paths are relative to the program folder; the second picture of each pair is shown while the
// mouse is over it.
const QString kLoginPicture = QStringLiteral("image/login_0.jpg");
const QString kLoginHoverPicture = QStringLiteral("image/login_1.jpg");
const QString kClosePicture = QStringLiteral("image/close_0.jpg");
const QString kCloseHoverPicture = QStringLiteral("image/close_1.jpg");
const QString kBackgroundPicture = QStringLiteral("image/login_bg.jpg");

bool isEnterKey(QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Focus the cashier moved there, as opposed to the window getting the focus back (after a
// message box, for instance), which must not look the operator up again.
bool isUserFocus(QEvent* event) {
    if (event->type() != QEvent::FocusIn) {
        return false;
    }
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
           reason != Qt::MenuBarFocusReason;
}

// Enter or Space on a picture that has the focus presses it, as a click would.
bool isPressKey(QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

bool isLeftButton(QEvent* event) {
    // Only called for mouse button events, where the cast holds.
    return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
}

// Without an account set's folder (a data module made for a tool) nothing is kept.
std::unique_ptr<OperatorCache> keptOperators(const Tdata& data) {
    if (data.accountSetFolder().isEmpty()) {
        return nullptr;
    }
    // The cache file lives in the account set folder; with no folder, SignOn is given a null
    // cache.
    return std::make_unique<OperatorCache>(OperatorCache::fileIn(data.accountSetFolder()));
}

QPoint globalPos(QEvent* event) {
    // A global position, because the window moves under the mouse while dragging and a local
    // position would shift with it.
    return static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
}

}  // namespace

TFrmUserLogin::TFrmUserLogin(AppContext& context, SignOnTarget& target,
                             std::function<void()> releaseData, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_context(context),
      m_target(target),
      m_releaseData(std::move(releaseData)),
      m_keptOperators(keptOperators(*context.data)),
      m_signOn(context.data->ADOConnection1(), m_keptOperators.get()),
      m_scale(screenscale::of(screen())) {
    setObjectName(QStringLiteral("FrmUserLogin"));
    setWindowTitle(QStringLiteral("用户登陆"));
    buildControls();
    // The number list is filled once here; showEvent only centres the window and sets the focus.
    FormCreate();
}

// The background's banner takes the top 99 pixels; the prompt lies on it, the boxes below it.
// Laid out for a 1024x768 till and drawn larger on a larger display.
void TFrmUserLogin::buildControls() {
    // The base size is 420x300; a factor of 1.25, for example, gives 525x375.
    setFixedSize(screenscale::scaled(420, m_scale), screenscale::scaled(300, m_scale));
    setFont(screenscale::scaledFont(font(), m_scale));
    // A failed load leaves m_background null, and paintEvent then draws a plain framed window
    // instead.
    m_background.load(m_context.programFolder + kBackgroundPicture);

    addLabel(QStringLiteral("Label1"), QStringLiteral("请选择一个账号登录"), {40, 44, 340, 26})
        ->setAlignment(Qt::AlignCenter);
    addLabel(QStringLiteral("Label4"), QStringLiteral("工   号:"), {70, 110, 70, 26});
    addLabel(QStringLiteral("Label5"), QStringLiteral("用户名:"), {70, 144, 70, 26});
    addLabel(QStringLiteral("Label6"), QStringLiteral("密   码:"), {70, 178, 70, 26});

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // Numbers the cashier types are never added to the list, and the completer is case-sensitive,
    // so completion does not change the case of a typed number.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->completer()->setCaseSensitivity(Qt::CaseSensitive);
    ComboBox1->setToolTip(QStringLiteral("选择一个工号"));
    ComboBox1->setGeometry(screenscale::scaled(QRect(145, 110, 190, 26), m_scale));
    ComboBox1->installEventFilter(this);
    ComboBox1->lineEdit()->installEventFilter(this);
    // Choosing an entry moves on to the password box, whose focus-in then looks the operator up.
    connect(ComboBox1, &QComboBox::activated, this, &TFrmUserLogin::ComboBox1Click);

    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    // Disabled: it only shows the looked-up name and is skipped by Tab.
    Edit2->setEnabled(false);
    Edit2->setGeometry(screenscale::scaled(QRect(145, 144, 190, 26), m_scale));

    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setEchoMode(QLineEdit::Password);
    Edit3->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    Edit3->setToolTip(QStringLiteral("输入密码(默认没有密码)"));
    Edit3->setGeometry(screenscale::scaled(QRect(145, 178, 190, 26), m_scale));
    // Filtered for Enter, which signs on, and for focus-in, which looks the operator up.
    Edit3->installEventFilter(this);

    Image2 = addPicture(QStringLiteral("Image2"), kLoginPicture, {150, 218, 120, 36});
    Image2->setCursor(Qt::PointingHandCursor);
    Image2->setToolTip(QStringLiteral("登录 (Alt+L)"));
    Label3 = addPictureCaption(Image2, QStringLiteral("Label3"), QStringLiteral("登 录"));

    Image4 = addPicture(QStringLiteral("Image4"), kClosePicture, {388, 8, 24, 24});
    Image4->setToolTip(QStringLiteral("关闭 (Alt+X)"));
    Label2 = addPictureCaption(Image4, QStringLiteral("Label2"), QStringLiteral("×"));

    // By keys alone: Tab from the boxes to the two pictures, Enter or Space presses the one
    // with the focus, and Alt with the letter presses it from anywhere.
    setTabOrder(ComboBox1, Edit3);
    setTabOrder(Edit3, Image2);
    setTabOrder(Image2, Image4);
    connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_L), this), &QShortcut::activated, this,
            &TFrmUserLogin::Image2Click);
    connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_X), this), &QShortcut::activated, this,
            &TFrmUserLogin::Image4Click);

    addLabel(QStringLiteral("Label7"), QStringLiteral("系统默认工号：888  没有密码，直接登录"),
             {20, 266, 380, 22})
        ->setAlignment(Qt::AlignCenter);
}

QLabel* TFrmUserLogin::addLabel(const QString& name, const QString& text, const QRect& geometry) {
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setGeometry(screenscale::scaled(geometry, m_scale));
    return label;
}

QLabel* TFrmUserLogin::addPicture(const QString& name, const QString& picture,
                                  const QRect& geometry) {
    // A picture is a label with no text whose pixmap stretches to fit. TabFocus lets Tab reach it,
    // but a click does not give it the focus.
    QLabel* label = addLabel(name, QString(), geometry);
    label->setScaledContents(true);
    label->setFocusPolicy(Qt::TabFocus);
    label->installEventFilter(this);
    showPicture(label, picture);
    return label;
}

// The caption lies over its picture and lets the mouse through, so a click, a drag or the
// hover on the caption is one on the picture.
QLabel* TFrmUserLogin::addPictureCaption(QLabel* picture, const QString& name,
                                         const QString& text) {
    auto* caption = new QLabel(text, picture);
    caption->setObjectName(name);
    caption->setGeometry(picture->rect());
    caption->setAlignment(Qt::AlignCenter);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    return caption;
}

// A picture that is missing leaves the label as it is: the caption alone still reads.
void TFrmUserLogin::showPicture(QLabel* picture, const QString& relativeName) {
    const QString file = m_context.programFolder + relativeName;
    QPixmap pixmap;
    // A file that is missing or fails to load leaves the current pixmap in place; on a hover swap,
    // that is the normal picture.
    if (QFileInfo::exists(file) && pixmap.load(file)) {
        picture->setPixmap(pixmap);
    }
}

void TFrmUserLogin::FormCreate() {
    QStringList numbers;
    try {
        // On DbError the list stays empty and the dialog still opens; the cashier can type a
        // number.
        numbers = m_signOn.operatorNumbers();
    } catch (const DbError& e) {
        m_context.messages->error(e.message());
    }
    numbers.sort(Qt::CaseInsensitive);
    ComboBox1->addItems(numbers);
    // Nothing is chosen and the edit text is blank, so the cashier starts with an empty number
    // box.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->clearEditText();
}

void TFrmUserLogin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs on every showing, unlike FormCreate.
    centreOnScreen(this);
    FormShow();
}

void TFrmUserLogin::FormShow() {
    ComboBox1->setFocus();
}

void TFrmUserLogin::done(int result) {
    // Runs for every way out, accept or reject, before the dialog finishes.
    FormClose();
    QDialog::done(result);
}

void TFrmUserLogin::FormClose() {
    CloseFormQueries(this);
}

void TFrmUserLogin::reject() {
    // Escape and a close request from the window system both come here. They close the dialog only
    // after Image4Click has set m_closing, and only while it is visible.
    if (m_closing && isVisible()) {
        QDialog::reject();
    }
}

bool TFrmUserLogin::eventFilter(QObject* watched, QEvent* event) {
    // The number box's own line edit sees the keys typed into it.
    if ((watched == ComboBox1 || watched->parent() == ComboBox1) && isEnterKey(event)) {
        // Enter in the number box moves on to the password box, whose focus-in does the look-up.
        ComboBox1KeyPress();
        return true;
    }
    if (watched == Edit3 && isEnterKey(event)) {
        Edit3KeyPress();
        return true;
    }
    // The look-up runs on each focus-in the cashier causes, so Tab, a click, Enter and a list
    // choice all fill the name.
    if (watched == Edit3 && isUserFocus(event)) {
        Edit3Enter();
        // Sent back to the number box: the password box never takes this focus.
        return !Edit3->hasFocus();
    }
    if (watched == Image2 || watched == Image4) {
        return filterPicture(static_cast<QLabel*>(watched), event);
    }
    return QDialog::eventFilter(watched, event);
}

bool TFrmUserLogin::filterPicture(QLabel* picture, QEvent* event) {
    const bool login = picture == Image2;
    // Checked before the type switch; returning true keeps the key from going any further.
    if (isPressKey(event)) {
        login ? Image2Click() : Image4Click();
        return true;
    }
    switch (event->type()) {
        case QEvent::Enter:
            showPicture(picture, login ? kLoginHoverPicture : kCloseHoverPicture);
            return false;
        case QEvent::Leave:
            showPicture(picture, login ? kLoginPicture : kClosePicture);
            return false;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // The picture with the focus is framed, also where its image is missing.
            picture->setFrameStyle(event->type() == QEvent::FocusIn ? QFrame::Box | QFrame::Plain
                                                                    : QFrame::NoFrame);
            return false;
        // Returning true keeps the press from reaching the dialog's own mousePressEvent, so
        // pressing the close picture never starts a window drag.
        case QEvent::MouseButtonPress:
            if (!isLeftButton(event)) {
                return false;
            }
            m_pressedPicture = picture;
            m_dragged = false;
            if (login) {
                // Only the login picture also drags the window; the close picture just records the
                // press.
                beginDrag(globalPos(event));
            }
            return true;
        case QEvent::MouseMove:
            if (login) {
                dragTo(globalPos(event));
            }
            return true;
        case QEvent::MouseButtonRelease: {
            // A click needs a left release on the same picture that was pressed, with no drag,
            // inside its rect. A press, a 2-pixel wobble below the drag distance and a release
            // inside count as a click; moving past the distance sets m_dragged, and the release
            // does nothing.
            const bool click = isLeftButton(event) && m_pressedPicture == picture && !m_dragged &&
                               picture->rect().contains(static_cast<QMouseEvent*>(event)->pos());
            m_pressedPicture = nullptr;
            // The drag ends here because the swallowed release never reaches mouseReleaseEvent.
            m_dragOffset.reset();
            if (click && login) {
                Image2Click();
            } else if (click) {
                Image4Click();
            }
            return true;
        }
        default:
            return false;
    }
}

void TFrmUserLogin::ComboBox1KeyPress() {
    // setFocus() without a reason gives OtherFocusReason, which isUserFocus counts, so this starts
    // the look-up.
    Edit3->setFocus();
}

void TFrmUserLogin::ComboBox1Click() {
    Edit3->setFocus();
}

void TFrmUserLogin::Edit3Enter() {
    // Once closing, focus changes no longer look anyone up.
    if (m_closing) {
        return;
    }
    SignOn::LookUp found;
    try {
        found = m_signOn.lookUp(ComboBox1->currentText());
    } catch (const DbError& e) {
        m_context.messages->error(e.message());
        return;
    }
    switch (found.outcome) {
        case SignOn::LookUpOutcome::Found:
            // The name goes into the disabled name box; the password box keeps the focus.
            Edit2->setText(found.found.name);
            break;
        case SignOn::LookUpOutcome::NotFound:
            forgetOperator(found.message);
            break;
        case SignOn::LookUpOutcome::NoNumber:
            // With no number typed nothing happens, and the focus stays in the password box.
            break;
    }
}

void TFrmUserLogin::Edit3KeyPress() {
    signOnWithBoxes();
}

void TFrmUserLogin::Image2Click() {
    signOnWithBoxes();
}

void TFrmUserLogin::Image4Click() {
    // Set first, so reject lets the dialog close and no later look-up or sign-on runs; the data is
    // released before the program is told to end.
    m_closing = true;
    if (m_releaseData) {
        m_releaseData();
    }
    m_context.program->end();
    reject();
}

void TFrmUserLogin::signOnWithBoxes() {
    if (m_closing) {
        return;
    }
    const SignOn::Result result = m_signOn.signOn(ComboBox1->currentText(), Edit3->text());
    switch (result.outcome) {
        case SignOn::Outcome::Accepted:
            // The target receives the number and name before the dialog accepts.
            m_target.acceptOperator(result.signedOn.no, result.signedOn.name);
            accept();
            return;
        case SignOn::Outcome::NotFound:
            // Returns after forgetOperator has shown its own message, so that message is not shown
            // twice.
            forgetOperator(result.message);
            return;
        case SignOn::Outcome::EmptyNumber:
            ComboBox1->setFocus(Qt::OtherFocusReason);
            // Falls through, so the message below is shown after the focus moves back to the
            // number box.
            break;
        case SignOn::Outcome::WrongPassword:
        case SignOn::Outcome::ShiftRefused:
        case SignOn::Outcome::DatabaseError:
            break;
    }
    // A wrong password, a refused shift or a database failure leaves the boxes as they are; an
    // empty message shows nothing.
    if (!result.message.isEmpty()) {
        m_context.messages->show(result.message);
    }
}

// The focus goes back before the message shows, so that closing the message box returns the
// focus to the number box and not to the password box (which would look up again).
void TFrmUserLogin::forgetOperator(const QString& message) {
    Edit2->clear();
    Edit3->clear();
    // OtherFocusReason is a reason isUserFocus counts, but the focus goes to the number box, which
    // does no look-up.
    ComboBox1->setFocus(Qt::OtherFocusReason);
    m_context.messages->show(message);
}

void TFrmUserLogin::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    if (!m_background.isNull()) {
        // The picture is stretched over the whole window.
        painter.drawPixmap(rect(), m_background);
        return;
    }
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().dark().color());
    // A one-pixel dark border; the -1 adjustment keeps the right and bottom edges inside the
    // window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TFrmUserLogin::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    // A left press on the window's own background starts a drag; other buttons go to QDialog as
    // usual.
    beginDrag(event->globalPosition().toPoint());
}

void TFrmUserLogin::mouseMoveEvent(QMouseEvent* event) {
    // dragTo returns false when no drag is under way, and only then does QDialog get the move.
    if (!dragTo(event->globalPosition().toPoint())) {
        QDialog::mouseMoveEvent(event);
    }
}

void TFrmUserLogin::mouseReleaseEvent(QMouseEvent* event) {
    m_dragOffset.reset();
    QDialog::mouseReleaseEvent(event);
}

void TFrmUserLogin::beginDrag(const QPoint& globalPos) {
    // For example, with the window at (100,100) and a press at (150,120), the offset is (50,20); a
    // move to (300,200) places the window at (250,180).
    m_dragOffset = globalPos - pos();
    m_pressGlobal = globalPos;
    m_dragged = false;
}

// The window system moves the window where it can (it is the only way on some); elsewhere
// the window follows the mouse.
bool TFrmUserLogin::dragTo(const QPoint& globalPos) {
    if (!m_dragOffset) {
        return false;
    }
    if (!m_dragged) {
        // Movement shorter than the platform's drag distance, measured as Manhattan length, is
        // swallowed without moving the window, so a slightly shaky click stays a click.
        if ((globalPos - m_pressGlobal).manhattanLength() < QApplication::startDragDistance()) {
            return true;
        }
        m_dragged = true;
        if (windowHandle() && windowHandle()->startSystemMove()) {
            // Once the window system has taken the move, the offset is cleared, so later mouse
            // moves do nothing here.
            m_dragOffset.reset();
            return true;
        }
    }
    move(globalPos - *m_dragOffset);
    return true;
}
