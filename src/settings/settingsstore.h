#pragma once

#include "platform/stationsettings.h"
#include "settings/possettings.h"
#include "settings/settingsdialogvalues.h"

#include <QString>
#include <QStringList>

// Where the settings dialog reads and saves: the account set's posset.ini and this
// workstation's station.ini.
class SettingsStore {
public:
    struct Loaded {
        SettingsDialogValues values;
        // Positions that are not whole numbers, shown as 0 (see SettingsDialogValues).
        QStringList unreadableKeys;
        StationSettings station;
    };

    SettingsStore(const QString& accountSetFolder, const QString& programFolder);

    QString posFile() const { return m_pos.filePath(); }
    QString stationFile() const { return m_stationFile; }

    // Reads both files as they are now (station.ini is created with its defaults when missing).
    Loaded load();
    // station.ini first, and only when its devices changed since load(); then posset.ini. Each
    // file is replaced whole or not at all; false with `error` naming the file that failed. A
    // station.ini that cannot be written therefore leaves posset.ini untouched as well.
    bool save(const SettingsDialogValues& values, const StationSettings& station,
              QString* error) const;

private:
    PosSettings m_pos;
    QString m_programFolder;
    QString m_stationFile;
    StationSettings m_loadedStation;
};
