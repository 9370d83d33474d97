#pragma once

#include <QTableView>

class SaleGridController;
class SaleLines;

// grid1, the line grid. Shows the sale lines (row 0 as the column headers, column 0 the row
// numbers) and the controller's current cell in blue; hands every key and click to the
// controller and runs no rule of its own.
class SaleGridView : public QTableView {
    Q_OBJECT

public:
    static inline const QColor kCurrentCell{111, 111, 255};

    SaleGridView(SaleGridController& controller, SaleLines& lines, QWidget* parent = nullptr);

    // Rows and the fixed columns `scale` times their size on a 1024x768 display, rows never
    // lower than the font; the name column takes the width the others leave.
    void setScale(double scale);

    // Widgets over the grid that follow the current row: the unit prompt 16 pixels below the
    // row's top, the search button at its top.
    void setRowFollowers(QWidget* unitPrompt, QWidget* searchButton);
    // Where a panel opened below the current row starts so that it leaves the unit prompt of
    // that row clear, in the view's coordinates.
    int belowRowFollowers() const;
    // Raises a child widget over the cells, leaving the scroll bars over it as they were.
    void raiseOverCells(QWidget* child);
    // Shows or hides the unit prompt once the current handler has returned. A scan shows the
    // prompt and hides it again as the cursor moves on; done at once, that would mark the
    // cells under it for repainting, and Qt repaints all of a viewport it scrolls over
    // such marked cells instead of moving its pixels.
    void setUnitPromptShown(bool shown);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void takeOverRowCount();
    void rowsCounted(int oldCount, int newCount);
    void takeOverBarLayout();
    void showCursor(int row, int column);
    void placeFollowers();
    int promptTop() const;
    void applyUnitPrompt();
    void showFocusChange();
    void applyFocusLook();
    bool isScrollBarContainer(const QObject* child) const;
    void typeText(const QString& text);
    void movePage(int direction);

    SaleGridController& m_controller;
    QWidget* m_unitPrompt = nullptr;
    QWidget* m_searchButton = nullptr;
    bool m_unitPromptShown = false;
    bool m_unitPromptQueued = false;
    bool m_focusShown = false;
    bool m_focusLookQueued = false;
};
