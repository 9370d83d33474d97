#pragma once

#include "sale/lineunits.h"
#include "sale/productqueries.h"
#include "salemodel/linecalculator.h"
#include "salemodel/saleline.h"

#include <QList>
#include <QObject>
#include <QString>

class Messages;
class ProductQueries;
class SaleLines;
class SaleScreenActions;

// The line grid's rules: the current cell and the steps that run when it changes, Enter in
// each column, what may be typed where, and the key rules (Delete, Home, End, arrows, Ctrl+A,
// Ctrl+S). The grid widget forwards its keys and clicks here and shows the current cell this
// reports; the code box and the screen move the cursor through it.
//
// Typing models the grid's in-place editor: the first character typed into a cell acts on the
// whole text (a character replaces it, Backspace or Delete empties it), the following ones act
// on its end (a character is appended, Backspace or Delete removes the last one). Moving the
// cursor ends the edit. A figure takes the typed value as soon as the text reads as a number
// (an emptied cell has none); while it does not, the figure keeps the last value it read.
class SaleGridController : public QObject {
    Q_OBJECT

public:
    static constexpr QChar kEnter = u'\r';
    static constexpr QChar kBackspace = u'\b';
    // Ctrl+Backspace, the delete character the figure columns accept.
    static constexpr QChar kDeleteChar = QChar(0x7F);

    SaleGridController(SaleLines& lines, ProductQueries& queries, SaleScreenActions& actions,
                       Messages& messages, QObject* parent = nullptr);

    SaleLines& lines() { return m_lines; }
    LineUnits& units() { return m_units; }

    int CurCol() const { return m_col; }
    int CurRow() const { return m_row; }
    bool codeEntered() const { return m_codeEntered; }
    bool unitKeyed() const { return m_unitKeyed; }
    bool lineDirty() const { return m_lineDirty; }
    // A new document starts with no line being entered.
    void clearEntryFlags();

    // Entry mode: the document on the screen is being entered (the save button is enabled).
    bool entryMode() const { return m_entryMode; }
    void setEntryMode(bool on) { m_entryMode = on; }
    // Cell editing: the grid accepts typing.
    bool cellEditing() const { return m_cellEditing; }
    void setCellEditing(bool on) { m_cellEditing = on; }
    bool returnMode() const { return m_returnMode; }
    void setReturnMode(bool on);
    // DisplayEnabled: "1" sends prices to the customer display.
    const QString& displayEnabled() const { return m_displayEnabled; }
    void setDisplayEnabled(const QString& value) { m_displayEnabled = value; }
    bool displayOn() const { return m_displayEnabled == QLatin1String("1"); }
    double grandTotal() const { return m_grandTotal; }
    // The products of the last LookupProductCode (the chooser lists them).
    const ProductLookup& productMatches() const { return m_matches; }

    // Moves the cursor; when the cell changes, the cell-selection steps run.
    void moveTo(int column, int row);
    // Puts the cursor without running the steps (the lines were replaced).
    void placeCursor(int column, int row);
    void RecalcLines();
    void ClearLines();
    // FillLineFromProduct on the current line, from its code or from a product picked in the
    // chooser, then the unit choices.
    void fillCurrentLine(const std::optional<QString>& pickedCode = std::nullopt);
    // A product found by its barcode, entered on the current line as the cashier's Enter
    // through the line would: `line` holds its code and quantity (and a scale label's price,
    // amount and bulk mark); the fill adds name, unit, price and discount, the amount and the
    // total follow, and the cursor goes to the code column of the next line, which is added
    // when the line was the last.
    void enterScannedLine(const LineProduct& product, const SaleLine& line);
    // Fills the product list for a typed text; the number of products found. A failing
    // look-up leaves the list as it was.
    int LookupProductCode(const QString& text);
    // The product picked in the chooser (none: nothing was highlighted) on the current line:
    // the line is filled from it (nothing is filled on a line whose code column is empty) and
    // its code written into the code column; the cursor goes to that column and the focus to
    // the grid. A database that fails on the way still leaves the cursor there. With `enter`,
    // the code column's Enter step follows, as the cashier's Enter on the picked product would.
    void PickProductToLine(const std::optional<QString>& code, bool enter = false);

    // Keys forwarded by the grid. keyDown is true when it consumed the key (no character
    // follows); keyPress takes the character (Enter is kEnter).
    bool keyDown(int key, Qt::KeyboardModifiers modifiers);
    void keyPress(QChar ch);
    void keyUp(int key);
    // A click on the grid, or the focus leaving it.
    void clickedOrLeft();
    void entered();

Q_SIGNALS:
    void currentCellChanged(int row, int column);

private:
    template <typename Step>
    void guarded(Step step);
    void selectionSteps();
    void totalFollowsLine(int row);
    void enterKey();
    void enterInEntryMode();
    void enterOutsideEntryMode();
    void closeLine(int row);
    void typeChar(QChar ch);
    void typeFigure(QChar ch);
    void typeUnitDigit(QChar ch);
    void editCell(QChar ch);
    void editText(QString& text, QChar ch);
    void editFigure(QChar ch);
    void endEdit();
    void copyCodeFromLineAbove();
    bool deleteKey();
    void blankLine();
    bool moveKey(int key);

    SaleLines& m_lines;
    ProductQueries& m_queries;
    SaleScreenActions& m_actions;
    Messages& m_messages;
    LineUnits m_units;
    LineCalculator m_calculator;

    int m_col = 1;
    int m_row = 1;
    bool m_editing = false;
    // What has been typed into the figure cell being edited.
    QString m_typedFigure;
    bool m_codeEntered = false;
    bool m_unitKeyed = false;
    bool m_lineDirty = false;
    bool m_entryMode = false;
    bool m_cellEditing = false;
    bool m_returnMode = false;
    QString m_displayEnabled;
    double m_grandTotal = 0;
    ProductLookup m_matches;
    // While Enter in the code column moves on to the unit column: what its look-up found for
    // the line fill.
    std::optional<LineMatch> m_lookedUpLine;
};
