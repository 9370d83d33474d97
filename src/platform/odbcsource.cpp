#include "platform/odbcsource.h"

#include "platform/inidocument.h"

#include <QDir>

namespace {

// unixODBC reads the file as bytes, and file names on Linux are UTF-8; it takes "#" as a
// comment mark as well as ";", and a carriage return would end up inside its values.
IniDocument document() {
    return IniDocument(IniDocument::Encoding::Utf8, u";#", "\n");
}

}  // namespace

QString OdbcSource::userFilePath() {
    const QString fromEnvironment = qEnvironmentVariable("ODBCINI");
    if (!fromEnvironment.isEmpty()) {
        return fromEnvironment;
    }
    return QDir::homePath() + QStringLiteral("/.odbc.ini");
}

OdbcSource::OdbcSource(QString filePath) : m_filePath(std::move(filePath)) {}

QString OdbcSource::value(const QString& key) const {
    IniDocument ini = document();
    if (ini.load(m_filePath) != IniDocument::LoadResult::Loaded) {
        return QString();
    }
    return ini.value(QString::fromLatin1(kName), key).value_or(QString());
}

bool OdbcSource::setValue(const QString& key, const QString& value) const {
    IniDocument ini = document();
    if (ini.load(m_filePath) == IniDocument::LoadResult::Unreadable) {
        return false;
    }
    // The file may come to hold passwords of other data sources: its owner's alone.
    return ini.setValue(QString::fromLatin1(kName), key, value) &&
           ini.save(m_filePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
