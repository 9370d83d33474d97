#pragma once

#include "samples.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QElapsedTimer;
class Tfrm_spzl;
class SaleScreenDriver;

// The catalogue and the product chooser, reached from the sale screen as the cashier reaches
// them, offscreen: F4, then the search bar and the category tree inside the catalogue's own
// event loop; a code typed into the grid's code column and Enter. Each time runs from the key
// or click to the list that answers it painted with rows, every event the key caused delivered.
class CatalogueDriver : public QObject {
    Q_OBJECT

public:
    struct Plan {
        int runs = 20;
        QStringList nameFragments;     // typed into 品名 in turn
        QStringList barcodeFragments;  // typed into 条形码 in turn
        QString categoryCaption;       // the tree node clicked, name(code)
        int scrolledRows = 10000;      // read by scrolling down for the second memory figure
    };
    struct Result {
        Samples opens;
        Samples nameSearches;
        Samples barcodeSearches;
        Samples categoryClicks;
        // The same, until "记录数：" shows the number of rows (counted after the rows are
        // painted when the first page does not hold them all).
        Samples nameSearchesCounted;
        Samples categoryClicksCounted;
        qint64 residentBeforeKb = 0;
        qint64 residentOpenKb = 0;
        qint64 residentScrolledKb = 0;
        int scrolledTo = 0;
        QString categoryCount;  // 记录数 of the clicked category
        QString error;
    };

    explicit CatalogueDriver(SaleScreenDriver& sale);

    void run(const Plan& plan, Result& result);
    // A code typed into the code column of the sale's first line (not timed), then Enter until
    // the chooser shows its products painted. nullopt when it did not open with rows, or a
    // click into the code box did not close it again.
    std::optional<qint64> openChooser(const QString& code);

    // The process's resident memory (VmRSS), in KiB.
    static qint64 residentKb();

private:
    // F4 until the catalogue shows its first rows painted; `inside` then runs in the
    // catalogue's loop before it is closed. nullopt when it never showed rows.
    std::optional<qint64> openCatalogue(const std::function<void(Tfrm_spzl&)>& inside);
    void measureInside(Tfrm_spzl& catalogue, const Plan& plan, Result& result);
    // The time to the rows painted and to the count shown.
    struct Answer {
        qint64 painted = 0;
        qint64 counted = 0;
    };
    std::optional<Answer> search(Tfrm_spzl& catalogue, const char* box, const QString& text);
    std::optional<Answer> clickCategory(Tfrm_spzl& catalogue, const QString& caption,
                                        QString* count);
    // Delivers events until "记录数：" shows a number; the time of `timer` then.
    static qint64 waitForCount(Tfrm_spzl& catalogue, const QElapsedTimer& timer);
    void scrollDown(Tfrm_spzl& catalogue, int rows, Result& result);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Delivers events until the watched list has painted rows, or a few seconds have passed.
    bool waitForPaint();

    SaleScreenDriver& m_sale;
    QString m_watched;
    bool m_painted = false;
};
