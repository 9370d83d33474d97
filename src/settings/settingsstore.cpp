/*
 * Loads and saves the settings dialog's two files together, keeping the station settings as loaded
 * so that save() can skip station.ini when nothing in it changed.
 */
#include "settings/settingsstore.h"

SettingsStore::SettingsStore(const QString& accountSetFolder, const QString& programFolder)
    : m_pos(accountSetFolder),
      m_programFolder(programFolder),
      m_stationFile(StationSettings::filePath(programFolder)) {}

SettingsStore::Loaded SettingsStore::load() {
    Loaded loaded;
    loaded.values = SettingsDialogValues::fromStored(m_pos.dialogValues(), &loaded.unreadableKeys);
    m_loadedStation = StationSettings::load(m_programFolder);
    loaded.station = m_loadedStation;
    return loaded;
}

bool SettingsStore::save(const SettingsDialogValues& values, const StationSettings& station,
                         QString* error) const {
    // Compared with the last load(); before any load it holds a default StationSettings.
    if (!(station == m_loadedStation) && !station.save(m_stationFile, error)) {
        return false;
    }
    return m_pos.writeAll(values.toStored(), error);
}
