/*
 * Filters Qt's warnings. The warnings isNoise matches are dropped, and every other message goes to
 * the handler that was installed before.
 */
#include "qtnoisefilter.h"

#include <QString>
#include <QtGlobal>

namespace {

QtMessageHandler previousHandler = nullptr;

bool isNoise(const QString& message) {
    return message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")) ||
           (message.startsWith(QLatin1String("QSqlDatabasePrivate::removeDatabase: connection")) &&
            message.contains(QLatin1String("still in use")));
}

void filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && isNoise(message)) {
        return;
    }
    // Anything not dropped goes to the handler saved by install(), so install() must run before
    // any message arrives.
    previousHandler(type, context, message);
}

}  // namespace

void QtNoiseFilter::install() {
    previousHandler = qInstallMessageHandler(filter);
}
