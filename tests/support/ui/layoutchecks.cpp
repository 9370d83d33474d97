/*
 * Measures the widgets of a form against what they show and reports each fault as one line of
 * text. shownText returns a widget's text and writes the pixels it needs through its pointer,
 * while textRoom gives the pixels left for it; clippedTexts compares the two, and smallText reuses
 * shownText through shownTextOrView to pick the widgets that carry text. overlaps and clippedCells
 * work from geometry, header sections and model data instead. Callers of shownText set the needed
 * width to zero first, because it is left untouched whenever the returned text is empty.
 */
#include "support/ui/layoutchecks.h"

#include "ui/platform/screenscale.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

namespace layoutchecks {

namespace {

// An unnamed widget is reported by its class, e.g. "QLabel".
QString nameOf(const QWidget* widget) {
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// The part of its width a control leaves to its text.
int textRoom(const QWidget* widget) {
    const int width = widget->contentsRect().width();
    // A button 100 px wide inside with a frame metric of 2 leaves 96 px for its caption.
    if (qobject_cast<const QPushButton*>(widget) || qobject_cast<const QToolButton*>(widget)) {
        // The label is drawn inside the button's frame.
        return width - 2 * widget->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        // The frame, and the margin the line edit keeps on either side of its text.
        const int frame = widget->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        // With a frame of 2 and no text margins, a line edit 120 px wide leaves 120 - 4 - 4 = 112
        // px.
        return width - 2 * frame - 4 - edit->textMargins().left() - edit->textMargins().right();
    }
    return width;
}

// The text a control shows and the width it needs, or an empty text for controls without one.
QString shownText(const QWidget* widget, int* needed) {
    const QFontMetrics metrics = widget->fontMetrics();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        // Wrapped, rich-text and picture labels are not one line of plain text, so they are not
        // measured and give no text.
        if (label->wordWrap() || label->textFormat() == Qt::RichText || !label->pixmap().isNull()) {
            return {};
        }
        *needed = metrics.horizontalAdvance(label->text());
        return label->text();
    }
    // Tested before QAbstractButton, which a check box also is; its size hint covers the indicator
    // as well as the caption.
    if (const auto* box = qobject_cast<const QCheckBox*>(widget)) {
        *needed = box->sizeHint().width();
        return box->text();
    }
    // Measured on the drawn caption, but the text returned keeps its ampersands: "Save && E&xit"
    // is measured as "Save & Exit".
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        // The ampersand of an accelerator is not drawn; it underlines the letter after it.
        const QString drawn = QString(button->text())
                                  .replace(QStringLiteral("&&"), QStringLiteral("\x1f"))
                                  .remove(u'&')
                                  .replace(u'\x1f', u'&');
        *needed = metrics.horizontalAdvance(drawn);
        return button->text();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        // An edit that hides what is typed is not measured.
        if (edit->echoMode() != QLineEdit::Normal) {
            return {};
        }
        *needed = metrics.horizontalAdvance(edit->text());
        return edit->text();
    }
    return {};
}

// A control that shows text: a view, or a label, button or box that holds some.
bool shownTextOrView(const QWidget* widget, bool showsText) {
    if (!showsText) {
        return false;
    }
    // A view counts as soon as the caller's type check lets it through, whatever its items hold.
    if (qobject_cast<const QAbstractItemView*>(widget)) {
        return true;
    }
    // A label's text counts however it is laid out: wrapped or rich text too.
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return !label->text().isEmpty();
    }
    // Other types count only when shownText finds a one-line text in them.
    int needed = 0;
    return !shownText(widget, &needed).isEmpty();
}

}  // namespace

// Only descendants are looked at, not the form itself, and one widget can be reported twice: once
// for width and once for height.
QStringList clippedTexts(const QWidget* form) {
    QStringList found;
    for (const QWidget* widget : form->findChildren<QWidget*>()) {
        if (!widget->isVisible()) {
            continue;
        }
        int needed = 0;
        const QString text = shownText(widget, &needed);
        // A check box's needed width is its whole size hint, indicator included, so it is compared
        // with its full width rather than with textRoom.
        const int room =
            qobject_cast<const QCheckBox*>(widget) ? widget->width() : textRoom(widget);
        if (!text.isEmpty() && needed > room) {
            found << QStringLiteral("%1 \"%2\": needs %3 px, has %4")
                         .arg(nameOf(widget), text)
                         .arg(needed)
                         .arg(room);
        }
        // A text whose single line is taller than the contents, e.g. a 17 px line in a 14 px high
        // edit, is reported.
        if (!text.isEmpty() && widget->fontMetrics().height() > widget->contentsRect().height()) {
            found << QStringLiteral("%1 \"%2\": %3 px high for a line of %4")
                         .arg(nameOf(widget), text)
                         .arg(widget->contentsRect().height())
                         .arg(widget->fontMetrics().height());
        }
    }
    return found;
}

// Only siblings are compared: each widget from the form down is taken as a parent in turn and its
// direct children are paired.
QStringList overlaps(const QWidget* form) {
    QStringList found;
    QList<const QWidget*> parents{form};
    parents += form->findChildren<const QWidget*>();
    for (const QWidget* parent : parents) {
        QList<const QWidget*> named;
        for (const QObject* child : parent->children()) {
            const auto* widget = qobject_cast<const QWidget*>(child);
            // Names beginning with "qt_" are the ones Qt gives its own inner widgets, so those are
            // left out along with windows, hidden and unnamed widgets.
            if (widget && !widget->isWindow() && widget->isVisible() &&
                !widget->objectName().isEmpty() &&
                !widget->objectName().startsWith(QLatin1String("qt_"))) {
                named << widget;
            }
        }
        // Each pair is tried once, so three named siblings give three comparisons; widgets that
        // only touch edge to edge do not intersect.
        for (qsizetype i = 0; i < named.size(); ++i) {
            for (qsizetype j = i + 1; j < named.size(); ++j) {
                if (named[i]->geometry().intersects(named[j]->geometry())) {
                    found
                        << QStringLiteral("%1 overlaps %2").arg(nameOf(named[i]), nameOf(named[j]));
                }
            }
        }
    }
    return found;
}

// The view must have a model. A table gives each column its header section width; any other view
// gives every column the whole viewport width. Only the model's top-level rows are walked.
QStringList clippedCells(const QAbstractItemView* view, int cellMargin) {
    QStringList found;
    const QAbstractItemModel* model = view->model();
    const auto* table = qobject_cast<const QTableView*>(view);
    const QHeaderView* header = table ? table->horizontalHeader() : nullptr;
    const QFontMetrics metrics = view->fontMetrics();
    for (int column = 0; column < model->columnCount(); ++column) {
        if (table && table->isColumnHidden(column)) {
            continue;
        }
        const int width = header ? header->sectionSize(column) : view->viewport()->width();
        if (header && header->isVisible()) {
            const QString caption = model->headerData(column, Qt::Horizontal).toString();
            const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin);
            // A caption needs the header margin on both sides: 60 px of text with a margin of 4
            // needs 68 px.
            if (header->fontMetrics().horizontalAdvance(caption) + 2 * margin > width) {
                found << QStringLiteral("header \"%1\" of column %2").arg(caption).arg(column);
            }
        }
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, column);
            const QRect cell = view->visualRect(index);
            // Hidden rows and rows scrolled out of the viewport are skipped, so only what is on
            // screen is judged.
            if ((table && table->isRowHidden(row)) || !view->viewport()->rect().intersects(cell)) {
                continue;
            }
            const QString text = index.data().toString();
            // An 80 px text with a cellMargin of 8 in an 85 px column is reported as needing 88 px
            // and having 85.
            if (metrics.horizontalAdvance(text) + cellMargin > width) {
                found << QStringLiteral("\"%1\" in row %2, column %3: needs %4 px, has %5")
                             .arg(text)
                             .arg(row)
                             .arg(column)
                             .arg(metrics.horizontalAdvance(text) + cellMargin)
                             .arg(width);
            }
        }
    }
    return found;
}

QStringList smallText(const QWidget* form) {
    const double scale = screenscale::of(form->screen());
    // One pixel below the scaled line height of the application font: 16 px at scale 1.5 gives 24
    // - 1 = 23, so a widget drawing a 22 px line is reported.
    const int least = int(QFontMetrics(QApplication::font()).height() * scale) - 1;
    QStringList found;
    QList<const QWidget*> widgets{form};
    widgets += form->findChildren<const QWidget*>();
    for (const QWidget* widget : widgets) {
        // Only labels, buttons, line edits and item views can count; shownTextOrView then drops
        // those showing nothing.
        const bool showsText = qobject_cast<const QLabel*>(widget) ||
                               qobject_cast<const QAbstractButton*>(widget) ||
                               qobject_cast<const QLineEdit*>(widget) ||
                               qobject_cast<const QAbstractItemView*>(widget);
        if (!widget->isVisible() || !shownTextOrView(widget, showsText)) {
            continue;
        }
        if (widget->fontMetrics().height() < least) {
            found << QStringLiteral("%1: a line of %2 px, at least %3 px on this screen")
                         .arg(nameOf(widget))
                         .arg(widget->fontMetrics().height())
                         .arg(least);
        }
    }
    return found;
}

QString screenSize(const QWidget* form) {
    const QSize size = form->screen()->size();
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

void saveScreenshot(const QWidget* form, const QString& name) {
    const QString folder = qEnvironmentVariable("FRONTDESK_SCREENSHOTS");
    // Without the variable, or when the folder cannot be made, nothing is grabbed.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        return;
    }
    // The whole top-level window is grabbed, not just the form, and the file is named after the
    // form's screen, e.g. "sale-1024x768.png".
    const QWidget* window = form->window();
    window->screen()
        ->grabWindow(window->winId())
        .save(QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(name, screenSize(form))));
}

}  // namespace layoutchecks
