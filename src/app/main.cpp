#include "accountsets/ui/tztao_frm.h"
#include "platform/appcontext.h"
#include "platform/programfolder.h"
#include "platform/ui/applicationprogram.h"
#include "platform/ui/messageboxes.h"
#include "platform/ui/qttranslations.h"
#include "sale/ui/tfrm_sell_pos.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("frontdesk"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orvane.前台收银"));
    installQtTranslations(app);

    MessageBoxes messages;
    ApplicationProgram program;
    AppContext context;
    context.messages = &messages;
    context.program = &program;
    context.programFolder = programfolder::path();
    context.station = StationSettings::load(context.programFolder);

    Tztao_frm* selection = nullptr;
    // The account-set screen hands the open business database over to the sale screen, which
    // runs modally until the program ends.
    auto openSaleScreen = [&selection](AppContext& opened) {
        Tfrm_sell_pos sale(opened);
        sale.setReleaseData([&selection] { selection->releaseData(); });
        if (!opened.program->ended()) {
            sale.exec();
        }
    };
    Tztao_frm screen(context, openSaleScreen);
    selection = &screen;
    screen.show();
    return QApplication::exec();
}
