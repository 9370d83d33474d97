#include "accountsets/ui/tztao_frm.h"
#include "platform/appcontext.h"
#include "platform/programfolder.h"
#include "platform/ui/applicationprogram.h"
#include "platform/ui/messageboxes.h"

#include <QApplication>

namespace {

// The account-set screen hands the open business database over to the sale screen here.
void openSaleScreen(AppContext& context) {
    Q_UNUSED(context);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("frontdesk"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orvane.前台收银"));

    MessageBoxes messages;
    ApplicationProgram program;
    AppContext context;
    context.messages = &messages;
    context.program = &program;
    context.programFolder = programfolder::path();
    context.station = StationSettings::load(context.programFolder);

    Tztao_frm selection(context, openSaleScreen);
    selection.show();
    return QApplication::exec();
}
