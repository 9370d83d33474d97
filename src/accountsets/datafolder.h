#pragma once

#include <QString>

// Where an installed till keeps what it writes. The package puts the programs in <prefix>/bin
// and a ready program folder (catalogue, template database, demo set, sign-on pictures) in
// <prefix>/share/frontdesk/template/, read-only. Each user's till runs on a data folder of its
// own, made from that template at the first start, and that folder is the till's program
// folder: the catalogue, the account sets, station.ini and log/ all live there.
//
// A till run from its build folder (build/program/, which holds its own catalogue) has no
// template: its program folder is the executable's folder, as before.
class DataFolder {
public:
    // <executable folder>/../share/frontdesk/template/ when it exists and the executable's
    // folder holds no catalogue of its own; empty otherwise. Ends with "/".
    static QString installedTemplate(const QString& executableFolder);

    // The data folder, ending with "/": $FRONTDESK_DATA_DIR when set; else the station setting
    // DataFolder of the user's data folder (one step, no further); else the user's data
    // folder, $XDG_DATA_HOME/frontdesk/ (~/.local/share/frontdesk/).
    static QString locate();

    // Makes `folder` (owner only) and copies into it every file of the template it lacks; what
    // is there is never replaced, so the shop's sales, settings and log stay. Each file is
    // copied under a temporary name and renamed, so a start broken off halfway leaves no
    // half-copied database. A copied catalogue's demo set is pointed at the new folder.
    // False with `error` naming the file or folder that failed.
    static bool prepare(const QString& folder, const QString& templateFolder, QString* error);
};
