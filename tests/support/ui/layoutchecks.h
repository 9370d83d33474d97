#pragma once

#include <QString>
#include <QStringList>

class QAbstractItemView;
class QWidget;

// Checks of what a form shows on the screen it is on, each returning what it found wrong, one
// text per fault, so that an empty list is a pass and a failure names the widgets.
namespace layoutchecks {

// Visible labels, buttons, check boxes and line edits whose text does not fit their width.
QStringList clippedTexts(const QWidget* form);

// Visible named controls that overlap a visible named sibling.
QStringList overlaps(const QWidget* form);

// Header captions and cell texts of the visible rows that do not fit their column.
// `cellMargin` is what the view's cells take from their width before the text.
QStringList clippedCells(const QAbstractItemView* view, int cellMargin);

// Visible labels, buttons, boxes and lists whose text is drawn smaller than the desktop's text
// scaled as the screen is (screenscale): on a larger display every window of the till is read
// from as far as on a 1024x768 one.
QStringList smallText(const QWidget* form);

// The screen the form is on, as size "WxH", for messages and screenshot names.
QString screenSize(const QWidget* form);

// Saves what the screen shows of the form to $FRONTDESK_SCREENSHOTS/<name>-<WxH>.png when that
// variable names a folder, for a person to look at; does nothing otherwise.
void saveScreenshot(const QWidget* form, const QString& name);

}  // namespace layoutchecks
