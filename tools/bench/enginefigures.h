#pragma once

#include "benchoptions.h"
#include "samples.h"

#include <QString>
#include <QStringList>

// What one engine's run measured, for the report.
struct EngineFigures {
    BenchEngine engine = BenchEngine::Sqlite;
    // Products, stored documents and size on disk, as measured before the run.
    QString database;
    Samples scans;
    // The same scans timed to the filled line before its repaint: the sale's own work.
    Samples scansBeforeRepaint;
    // The same scans with member discount on for the gold card: every line takes its factor.
    Samples memberScans;
    Samples checkouts;
    Samples floors;
    Samples aloneCheckouts;
    // The catalogue and the product chooser.
    Samples catalogueOpens;
    Samples nameSearches;
    Samples barcodeSearches;
    Samples categoryClicks;
    Samples nameSearchesCounted;
    Samples categoryClicksCounted;
    QString category;  // the category clicked and its row count
    Samples chooserOpens;
    // Resident memory of the process (KiB) before F4, with the catalogue open on every
    // product, and after scrolling it down.
    qint64 residentBeforeKb = 0;
    qint64 residentOpenKb = 0;
    qint64 residentScrolledKb = 0;
    // The program's own process started until its account-set screen is drawn, and the
    // account set opened until the sign-on dialog is up.
    Samples programStarts;
    Samples signOnStarts;
    // Round trips to the server of each timed scan, checkout and floor (--pg-rtt: the proxy
    // counts them); empty without the proxy.
    Samples scanRoundTrips;
    Samples checkoutRoundTrips;
    Samples floorRoundTrips;
    // Resident memory after the first sale of --lines lines, checked out; 0 when not measured.
    qint64 residentBytes = 0;
    // Things the reader of the figures must know (a floor that does not match the checkout,
    // what a checkout sent, why a figure is missing).
    QStringList notes;
};
