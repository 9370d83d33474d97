/*
 * Starts the till. It builds the application and a context holding the message boxes and program
 * state. When installed, it moves the program folder to a prepared data folder, then starts the
 * log, loads station settings and shows the account-set screen. The sale screen runs from a
 * callback that screen invokes with the opened context, and the event loop's status becomes the
 * exit code.
 */
#include "accountsets/datafolder.h"
#include "platform/appcontext.h"
#include "platform/eventlog.h"
#include "platform/programfolder.h"
#include "platform/rotatingfilelog.h"
#include "ui/accountsets/tztao_frm.h"
#include "ui/platform/applicationprogram.h"
#include "ui/platform/messageboxes.h"
#include "ui/platform/qttranslations.h"
#include "ui/sale/tfrm_sell_pos.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("frontdesk"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orvane.前台收银"));
    QApplication::setApplicationVersion(QStringLiteral(FRONTDESK_VERSION));

    MessageBoxes messages;
    ApplicationProgram program;
    AppContext context;
    context.messages = &messages;
    context.program = &program;
    // The result is only logged further down, once the log is installed.
    const bool translated = installQtTranslations(app);

    // An installed till works in the user's data folder, made from the package's template.
    const QString templateFolder = DataFolder::installedTemplate(programfolder::path());
    if (!templateFolder.isEmpty()) {
        const QString folder = DataFolder::locate();
        QString error;
        if (!DataFolder::prepare(folder, templateFolder, &error)) {
            messages.error(QStringLiteral("无法建立数据文件夹 %1：%2").arg(folder, error));
            return 1;
        }
        // Set before context.programFolder is read below, so everything after, the log included,
        // uses the data folder.
        programfolder::setOverride(folder);
    }
    context.programFolder = programfolder::path();

    RotatingFileLog log(context.programFolder + QStringLiteral("log"));
    eventlog::install(&log);
    eventlog::info(QStringLiteral("program"),
                   QStringLiteral("start %1 in %2")
                       .arg(QApplication::applicationVersion(), context.programFolder));
    if (!translated) {
        eventlog::error(QStringLiteral("program"),
                        QStringLiteral("Qt's Chinese texts (qtbase_zh_CN) are not installed"));
    }
    QString stationProblem;
    context.station = StationSettings::load(context.programFolder, &stationProblem);
    // A station settings problem is shown, but the program goes on with what load returned.
    if (!stationProblem.isEmpty()) {
        messages.error(stationProblem);
    }

    // Filled in after the screen is built and before show, so the callback can reach the screen's
    // releaseData.
    Tztao_frm* selection = nullptr;
    // The account-set screen hands the open business database over to the sale screen, which
    // runs modally until the program ends.
    auto openSaleScreen = [&selection](AppContext& opened) {
        Tfrm_sell_pos sale(opened);
        sale.setReleaseData([&selection] { selection->releaseData(); });
        // The sale screen is skipped when the program already reports itself ended.
        if (!opened.program->ended()) {
            sale.exec();
        }
        if (sale.LoginAccepted == 1) {
            eventlog::info(
                QStringLiteral("operator"),
                QStringLiteral("sign-off %1 %2").arg(sale.OperatorNo, sale.OperatorName));
        }
    };
    Tztao_frm screen(context, openSaleScreen);
    selection = &screen;
    screen.show();
    const int status = QApplication::exec();
    eventlog::info(QStringLiteral("program"), QStringLiteral("end"));
    // The log is uninstalled before it goes out of scope at the end of main.
    eventlog::install(nullptr);
    return status;
}
