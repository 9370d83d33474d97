#pragma once

#include <QString>

// The per-user ODBC data-source file of unixODBC: $ODBCINI when set, else ~/.odbc.ini.
// The front desk reads and writes the section of its data source, `zcxslj`.
class OdbcSource {
public:
    static constexpr const char* kName = "zcxslj";

    // The file of the current user.
    static QString userFilePath();

    explicit OdbcSource(QString filePath = userFilePath());

    QString value(const QString& key) const;
    // Creates the file and the section when missing. False when the file cannot be written.
    bool setValue(const QString& key, const QString& value) const;

    const QString& filePath() const { return m_filePath; }

private:
    QString m_filePath;
};
