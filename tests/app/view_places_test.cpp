// Where every control of every window stands, how large it is and the font it is drawn in,
// held against a reviewed file per window in tests/app/view_places/. A control a few twips
// off its place, a box a row too tall, a caption in the wrong size of type still works and
// still fits, so neither the layout test nor a click can tell; only the picture shows it,
// and this file is that picture in numbers, read against the window's drawing.
//
// A file lists, for each view of the window (headed "== view"), the visible controls whose
// place, size or font differ from what the file last gave for them, the first view giving
// every control the window shows. A control is named by the names of the controls that hold
// it, up to the window ("#n" for the n-th unnamed one under its parent); its place is in
// pixels from its parent's corner, and a font is given where it differs from the parent's.
// The first line of the first view gives the window's size, font and its twips per pixel:
// the places were drawn in twips, and the window is scaled with its font. A line that only
// one of the walk's boards shows ends in "<- library N only". Setting TQ_WRITE_VIEW_PLACES=1
// writes the files from what the windows show instead of comparing; a file so written must
// be read against the drawing of each window, and a screenshot, before it is committed.

#include <gtest/gtest.h>

#include <QFont>
#include <QScrollArea>
#include <QTabBar>
#include <map>

#include "view_files.hpp"
#include "widgets/window_builder.hpp"

namespace {

using apptest::Lines;

QString fontText(const QFont& f) {
    QString text = QStringLiteral("font ") + apptest::quoted(f.family()) + QLatin1Char(' ') +
                   QString::number(f.pointSizeF(), 'f', 2) + QStringLiteral(" pt");
    if (f.bold()) text += QStringLiteral(" bold");
    if (f.italic()) text += QStringLiteral(" italic");
    if (f.underline()) text += QStringLiteral(" underlined");
    return text;
}

// A control's name as the window holds it: each holder's name, or its place among the
// unnamed controls of its parent.
QString pathTo(const QWidget* window, const QWidget* c) {
    QString path;
    for (const QWidget* w = c; w && w != window; w = w->parentWidget()) {
        QString name = w->objectName();
        if (name.isEmpty()) {
            int n = 0;
            for (const QWidget* s :
                 w->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (s == w) break;
                if (s->objectName().isEmpty()) ++n;
            }
            name = QLatin1Char('#') + QString::number(n);
        }
        path = path.isEmpty() ? name : name + QLatin1Char('/') + path;
    }
    return path;
}

// What the file gives for each control it has named, per window and board.
using Places = std::map<QString, QString>;

void addPlaces(const QWidget* window, const QWidget* parent, Places& last, Lines& out) {
    for (const QWidget* c : apptest::shownChildren(window, parent)) {
        // Qt's own parts: a tab strip's scroll arrows, a scroll area's bars.
        if (c->objectName().startsWith(QLatin1String("qt_")) ||
            qobject_cast<const QTabBar*>(parent))
            continue;
        const QRect g = c->geometry();
        QString place =
            QStringLiteral("at %1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
        if (c->font() != parent->font()) place += QLatin1Char(' ') + fontText(c->font());
        const QString path = pathTo(window, c);
        auto it = last.find(path);
        if (it == last.end() || it->second != place) {
            out.push_back(path + QLatin1Char(' ') + place);
            last[path] = place;
        }
        if (apptest::holdsControls(c)) {
            addPlaces(window, c, last, out);
        } else if (const auto* area = qobject_cast<const QScrollArea*>(c); area && area->widget()) {
            // What a scroll area shows is a control of the window, held under its viewport.
            addPlaces(window, area->viewport(), last, out);
        }
    }
}

void addView(const QWidget* window, const QString& view, Places& last, Lines& out) {
    Lines lines;
    const QString size = QStringLiteral("window %1x%2").arg(window->width()).arg(window->height());
    if (last[QString()] != size) {
        const double twipsPerPixel = 14400.0 / widgets::twipsToPixels(window, 14400);
        lines.push_back(size + QLatin1Char(' ') + fontText(window->font()) +
                        QStringLiteral(", %1 twips a pixel").arg(twipsPerPixel, 0, 'f', 2));
        last[QString()] = size;
    }
    addPlaces(window, window, last, lines);
    if (lines.empty()) return;
    out.push_back(QStringLiteral("== ") + view);
    out.insert(out.end(), lines.begin(), lines.end());
}

const apptest::ReviewedFiles kViewPlaces{QStringLiteral(TQ_VIEW_PLACES_DIR),
                                         "TQ_WRITE_VIEW_PLACES"};

TEST(ViewPlaces, EveryControlOfEveryViewStandsWhereItsFileSaysInItsSizeAndFont) {
    std::map<QString, Places> last;
    apptest::holdEveryViewOfEveryWindow(
        kViewPlaces,
        {.start = [&last] { last.clear(); },
         .addView = [&last](const QString& window, const QWidget* w, const QString& view,
                            Lines& out) { addView(w, view, last[window], out); }});
}

}  // namespace
