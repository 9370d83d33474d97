/*
 * Answers the executable's folder with a trailing slash: a process-wide override when one is set,
 * else the application object's folder or, before that object exists, the folder of the resolved
 * /proc/self/exe link.
 */
#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace programfolder {

namespace {

QString& overrideFolder() {
    static QString folder;
    return folder;
}

QString withSlash(QString folder) {
    if (!folder.endsWith(u'/')) {
        folder += u'/';
    }
    return folder;
}

}  // namespace

QString path() {
    if (!overrideFolder().isEmpty()) {
        return overrideFolder();
    }
    if (QCoreApplication::instance() == nullptr) {
        // Tools may ask before they build their application object.
        return withSlash(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
    }
    return withSlash(QCoreApplication::applicationDirPath());
}

void setOverride(const QString& folder) {
    // The override is stored with its slash already added, so path() returns it as it stands.
    overrideFolder() = folder.isEmpty() ? QString() : withSlash(folder);
}

}  // namespace programfolder
