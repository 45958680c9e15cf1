// Every text a user reads in every view of every window, held against a reviewed file per
// window in tests/app/view_texts/: the window's caption and, control by control, the kind,
// the name, the text (a caption, a frame's title, what a box or list shows), the tool tip
// and the colours that are not its kind's own of each visible control, as its place in the
// frames nests it (where a layout arranges a window, in the order its places read). A
// caption a pick writes (a console command's panel title, a protocol's byte titles, a
// product's window caption, a write set-up's Write caption) is held in the view the pick
// brings up; an empty text where nothing is to be read yet is held as empty. Places, sizes
// and fonts are the layout test's.
//
// A file lists, for each view of the window (headed "== view"), one line per control, and
// last ("== hidden in every view") the named controls that no view shows, as they stand
// hidden; a line that only one of the walk's boards shows ends in "<- library N only". Setting
// TQ_WRITE_VIEW_TEXTS=1 writes the files from what the windows show instead of comparing;
// a file so written must be read against what each text is to be before it is committed.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTextEdit>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "every_view.hpp"
#include "reviewed_file.hpp"
#include "sending_buttons.hpp"
#include "view_files.hpp"
#include "widgets/log_view.hpp"

namespace {

using apptest::Lines;
using apptest::quoted;

// The colours `c` is drawn in that are not its kind's own, as " colours role=RRGGBB ...":
// a grey log, a red text, a lamp's colour. Read in the group the control is drawn in now.
QString colours(const QWidget* c) {
    const struct {
        QPalette::ColorRole role;
        const char* name;
    } roles[] = {
        {QPalette::WindowText, "window-text"},
        {QPalette::Window, "window"},
        {QPalette::Text, "text"},
        {QPalette::Base, "base"},
        {QPalette::ButtonText, "button-text"},
        {QPalette::Button, "button"},
    };
    const QPalette::ColorGroup group = c->isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QPalette own = QApplication::palette(c);
    QString out;
    for (const auto& r : roles) {
        const QColor colour = c->palette().color(group, r.role);
        if (colour == own.color(group, r.role)) continue;
        out += QLatin1Char(' ') + QLatin1String(r.name) + QLatin1Char('=') +
               colour.name(QColor::HexRgb).mid(1).toUpper();
    }
    return out.isEmpty() ? out : QStringLiteral(" colours") + out;
}

// What the user reads of one control: its kind, name and text, then its entries (a list's
// items, a tab strip's pages, a grid's rows), each on a line of its own. Nothing for a
// control that shows no text of its own (a line, a container), unless it has a tool tip.
Lines describe(const QWidget* c) {
    QString kind;
    bool wraps = false;
    QString text;
    Lines entries;
    if (const auto* l = qobject_cast<const QLabel*>(c)) {
        kind = l->pixmap().isNull() ? QStringLiteral("label") : QStringLiteral("picture");
        text = l->text();
    } else if (qobject_cast<const QCheckBox*>(c)) {
        kind = QStringLiteral("check box");
    } else if (qobject_cast<const QRadioButton*>(c)) {
        kind = QStringLiteral("option");
    } else if (qobject_cast<const QAbstractButton*>(c)) {
        kind = QStringLiteral("button");
    } else if (const auto* g = qobject_cast<const QGroupBox*>(c)) {
        kind = QStringLiteral("frame");
        text = g->title();
    } else if (const auto* e = qobject_cast<const QLineEdit*>(c)) {
        // What the box shows: a masked box shows the blanks of its mask where nothing is typed.
        kind = QStringLiteral("box");
        text = e->displayText();
    } else if (const auto* combo = qobject_cast<const QComboBox*>(c)) {
        kind = QStringLiteral("list");
        text = combo->currentText();
        for (int i = 0; i < combo->count(); ++i) entries.push_back(quoted(combo->itemText(i)));
    } else if (const auto* tabs = qobject_cast<const QTabBar*>(c)) {
        kind = QStringLiteral("tabs");
        for (int i = 0; i < tabs->count(); ++i) {
            entries.push_back(quoted(tabs->tabText(i)) +
                              (tabs->tabToolTip(i).isEmpty()
                                   ? QString()
                                   : QStringLiteral(" tip ") + quoted(tabs->tabToolTip(i))));
        }
    } else if (const auto* grid = qobject_cast<const QTableWidget*>(c)) {
        kind = QStringLiteral("grid");
        auto row = [](const QStringList& cells) {
            QString line;
            for (const QString& cell : cells) {
                if (!line.isEmpty()) line += QLatin1Char(' ');
                line += quoted(cell);
            }
            return line;
        };
        QStringList header;
        if (grid->horizontalHeader()->isVisible()) {
            for (int col = 0; col < grid->columnCount(); ++col) {
                const QTableWidgetItem* h = grid->horizontalHeaderItem(col);
                header << (h ? h->text() : QString());
            }
            entries.push_back(QStringLiteral("header ") + row(header));
        }
        // A row's own title, where the grid shows one, before its cells.
        const bool rowTitles = grid->verticalHeader()->isVisible();
        for (int r = 0; r < grid->rowCount(); ++r) {
            QStringList cells;
            for (int col = 0; col < grid->columnCount(); ++col) {
                const QTableWidgetItem* item = grid->item(r, col);
                cells << (item ? item->text() : QString());
            }
            const QTableWidgetItem* title = grid->verticalHeaderItem(r);
            entries.push_back(
                (rowTitles ? quoted(title ? title->text() : QString()) + QStringLiteral(" : ")
                           : QString()) +
                row(cells));
        }
    } else if (const auto* list = qobject_cast<const QListWidget*>(c)) {
        kind = QStringLiteral("list view");
        for (int i = 0; i < list->count(); ++i) entries.push_back(quoted(list->item(i)->text()));
    } else if (const auto* log = qobject_cast<const widgets::LogView*>(c)) {
        kind = QStringLiteral("log");
        text = log->toPlainText();
    } else if (const auto* t = qobject_cast<const QTextEdit*>(c)) {
        kind = QStringLiteral("text");
        text = t->toPlainText();
        wraps = t->lineWrapMode() != QTextEdit::NoWrap;
    } else if (const auto* pt = qobject_cast<const QPlainTextEdit*>(c)) {
        kind = QStringLiteral("text");
        text = pt->toPlainText();
        wraps = pt->lineWrapMode() != QPlainTextEdit::NoWrap;
    } else if (!c->toolTip().isEmpty()) {
        kind = QStringLiteral("control");
    } else {
        return {};
    }
    if (const auto* b = qobject_cast<const QAbstractButton*>(c)) text = b->text();
    QString line = kind + QLatin1Char(' ') +
                   (c->objectName().isEmpty() ? QStringLiteral("(unnamed)") : c->objectName());
    if (kind != QLatin1String("tabs") && kind != QLatin1String("grid") &&
        kind != QLatin1String("list view") && kind != QLatin1String("control"))
        line += QLatin1Char(' ') + quoted(text);
    if (!c->toolTip().isEmpty()) line += QStringLiteral(" tip ") + quoted(c->toolTip());
    // Whether a long line shows as one or runs on over several, which a line-oriented text
    // (a script, a log) must not seem to do.
    if (wraps) line += QStringLiteral(" wraps");
    line += colours(c);
    Lines lines{line};
    for (const QString& entry : entries) lines.push_back(QStringLiteral("- ") + entry);
    return lines;
}

// The widgets a layout arranges, in the order a person reads them where the layout puts them:
// a row left to right, a column top to bottom, a grid row by row, each nested layout read
// whole at its own place. Taken from where the widgets stand, not from the order they were
// added, so that a layout which swaps two texts shows in the file.
void readLayout(const QLayout* layout, std::vector<const QWidget*>& out) {
    std::vector<QLayoutItem*> items;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() || item->layout()) items.push_back(item);
    }
    const auto* box = qobject_cast<const QBoxLayout*>(layout);
    const bool across = box && (box->direction() == QBoxLayout::LeftToRight ||
                                box->direction() == QBoxLayout::RightToLeft);
    std::stable_sort(items.begin(), items.end(),
                     [across](const QLayoutItem* a, const QLayoutItem* b) {
                         const QRect ra = a->geometry();
                         const QRect rb = b->geometry();
                         if (across) return ra.left() < rb.left();
                         if (ra.top() != rb.top()) return ra.top() < rb.top();
                         return ra.left() < rb.left();
                     });
    for (QLayoutItem* item : items) {
        if (item->widget())
            out.push_back(item->widget());
        else
            readLayout(item->layout(), out);
    }
}

// The visible controls under `parent` in reading order: as its layout places them where it
// has one (the widgets it does not arrange after them), else in the order they were made,
// which the fixed places of those windows follow.
std::vector<const QWidget*> inReadingOrder(const QWidget* window, const QWidget* parent) {
    std::vector<const QWidget*> shown = apptest::shownChildren(window, parent);
    if (!parent->layout()) return shown;
    std::vector<const QWidget*> placed;
    readLayout(parent->layout(), placed);
    std::vector<const QWidget*> ordered;
    for (const QWidget* c : placed) {
        if (std::find(shown.begin(), shown.end(), c) != shown.end()) ordered.push_back(c);
    }
    for (const QWidget* c : shown) {
        if (std::find(ordered.begin(), ordered.end(), c) == ordered.end()) ordered.push_back(c);
    }
    return ordered;
}

// The texts of the visible controls under `parent`, each control's lines indented under the
// control that holds it.
void addTexts(const QWidget* window, const QWidget* parent, int depth, Lines& out) {
    for (const QWidget* c : inReadingOrder(window, parent)) {
        const Lines lines = describe(c);
        const QString indent(2 * depth, QLatin1Char(' '));
        for (std::size_t i = 0; i < lines.size(); ++i)
            out.push_back(indent + (i == 0 ? QString() : QStringLiteral("  ")) + lines[i]);
        if (apptest::holdsControls(c)) addTexts(window, c, lines.empty() ? depth : depth + 1, out);
    }
}

void addView(const QWidget* window, const QString& view, Lines& out) {
    out.push_back(QStringLiteral("== ") + view);
    out.push_back(QStringLiteral("window ") + quoted(window->windowTitle()));
    addTexts(window, window, 0, out);
}

const apptest::ReviewedFiles kViewTexts{QStringLiteral(TQ_VIEW_TEXTS_DIR), "TQ_WRITE_VIEW_TEXTS"};

// The named controls of a window that no view shows, where what holds them does: a run's
// STOP button, a progress label. Their texts are read when they come up, so the file holds them
// too, as each stood while it was hidden.
class HiddenInEveryView {
  public:
    void see(const QWidget* window) {
        for (const QWidget* c : window->findChildren<QWidget*>()) {
            // Qt's own parts: a tab strip's scroll arrows, a scroll area's viewport.
            if (c->objectName().isEmpty() || c->objectName().startsWith(QLatin1String("qt_")) ||
                qobject_cast<const QTabBar*>(c->parentWidget()))
                continue;
            if (c->isVisibleTo(window)) {
                shown_.insert(c);
            } else if (!texts_.count(c)) {
                order_.push_back(c);
                texts_[c] = describe(c);
                parents_[c] = c->parentWidget() == window ? nullptr : c->parentWidget();
            }
        }
    }
    Lines section() const {
        Lines out;
        for (const QWidget* c : order_) {
            // A control inside a frame that never shows is the frame's to stand for.
            const QWidget* parent = parents_.at(c);
            if (shown_.count(c) || (parent && !shown_.count(parent))) continue;
            const Lines& lines = texts_.at(c);
            out.insert(out.end(), lines.begin(), lines.end());
        }
        if (!out.empty()) out.insert(out.begin(), QStringLiteral("== hidden in every view"));
        return out;
    }

  private:
    // Only compared, never followed: the window may be gone when the section is asked for.
    std::vector<const QWidget*> order_;
    std::map<const QWidget*, Lines> texts_;
    std::map<const QWidget*, const QWidget*> parents_;
    std::set<const QWidget*> shown_;
};

TEST(ViewTexts, EveryViewOfEveryWindowShowsTheTextsOfItsFile) {
    std::map<QString, HiddenInEveryView> hidden;
    const int setUps = apptest::holdEveryViewOfEveryWindow(
        kViewTexts,
        {.start = [&hidden] { hidden.clear(); },
         .addView =
             [&hidden](const QString& window, const QWidget* w, const QString& view, Lines& out) {
                 addView(w, view, out);
                 hidden[window].see(w);
             },
         .end = [&hidden](const QString& window) { return hidden[window].section(); }});
    // Every write set-up, on each board.
    EXPECT_GE(setUps, 2 * apptest::kWriteSetUps);
}

}  // namespace
