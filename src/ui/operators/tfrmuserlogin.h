#pragma once

#include "operators/operatorcache.h"
#include "operators/signon.h"

#include <QDialog>
#include <QPixmap>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class SignOnTarget;
struct AppContext;

// "用户登陆": the borderless sign-on dialog the sale screen shows modally before anything else.
// An accepted sign-on hands the operator to the target and accepts the dialog. The close glyph
// releases the data module (through `releaseData`, supplied by its owner), ends the program
// and rejects the dialog. Nothing else closes it: Escape and the window manager's close are
// refused, so the till cannot be left half signed on. Tab reaches both pictures, Enter or
// Space presses the one with the focus, and Alt+L and Alt+X press them from anywhere.
class TFrmUserLogin : public QDialog {
    Q_OBJECT

public:
    TFrmUserLogin(AppContext& context, SignOnTarget& target, std::function<void()> releaseData,
                  QWidget* parent = nullptr);

    void done(int result) override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildControls();
    QLabel* addLabel(const QString& name, const QString& text, const QRect& geometry);
    QLabel* addPicture(const QString& name, const QString& picture, const QRect& geometry);
    QLabel* addPictureCaption(QLabel* picture, const QString& name, const QString& text);

    void FormCreate();
    void FormShow();
    void FormClose();
    void ComboBox1KeyPress();
    void ComboBox1Click();
    void Edit3Enter();
    void Edit3KeyPress();
    void Image2Click();
    void Image4Click();

    void signOnWithBoxes();
    void forgetOperator(const QString& message);
    bool filterPicture(QLabel* picture, QEvent* event);
    void showPicture(QLabel* picture, const QString& relativeName);
    void beginDrag(const QPoint& globalPos);
    bool dragTo(const QPoint& globalPos);

    AppContext& m_context;
    SignOnTarget& m_target;
    std::function<void()> m_releaseData;
    // The operators kept in the account set's folder for a sign-on without the server.
    std::unique_ptr<OperatorCache> m_keptOperators;
    SignOn m_signOn;
    // How much larger than on a 1024x768 till the dialog is drawn.
    double m_scale = 1.0;
    QPixmap m_background;
    // Set once the close glyph has released the data module: nothing may reach it after.
    bool m_closing = false;
    // The left button went down here (background or login picture) and may drag the window.
    std::optional<QPoint> m_dragOffset;
    QPoint m_pressGlobal;
    bool m_dragged = false;
    QLabel* m_pressedPicture = nullptr;

    QComboBox* ComboBox1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Image4 = nullptr;
    QLabel* Label2 = nullptr;
};
