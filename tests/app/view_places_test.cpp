// Where every control stands in every view of every window, held against a reviewed file per
// window in tests/app/view_places/: each visible control's place and size within the control
// that holds it, how it aligns its text where that is not its kind's usual alignment, and
// its font where it is not the one of the control holding it. The layout test holds what no
// layout may do (overlap, cut off, leave the window); a control moved, resized or realigned
// within those bounds is a change of the design, which this file makes a person read.
//
// A view (headed "== view") lists only the controls that it is the first to show or that it
// shows elsewhere than the view before did, so the first view of a window lists them all and
// the others what they move. A line that only one of the walk's boards shows ends in
// "<- library N only". Setting TQ_WRITE_VIEW_PLACES=1 writes the files from what the windows
// show instead of comparing; a file so written must be read against screenshots of its views
// before it is committed.

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <map>
#include <string>
#include <vector>

#include "every_view_file.hpp"

namespace {

using apptest::Lines;

QString alignmentName(Qt::Alignment a) {
    QString h = QStringLiteral("left");
    if (a & Qt::AlignRight) h = QStringLiteral("right");
    if (a & Qt::AlignHCenter) h = QStringLiteral("centre");
    if (a & Qt::AlignJustify) h = QStringLiteral("justified");
    QString v = QStringLiteral("middle");
    if (a & Qt::AlignTop) v = QStringLiteral("top");
    if (a & Qt::AlignBottom) v = QStringLiteral("bottom");
    return h + QLatin1Char(' ') + v;
}

// The alignment of a control's text, where it is not what its kind has unless told.
QString alignment(const QWidget* c) {
    Qt::Alignment a;
    Qt::Alignment usual;
    if (const auto* l = qobject_cast<const QLabel*>(c)) {
        a = l->alignment();
        usual = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (const auto* g = qobject_cast<const QGroupBox*>(c)) {
        a = g->alignment();
        usual = Qt::AlignLeft;
    } else if (const auto* e = qobject_cast<const QLineEdit*>(c)) {
        a = e->alignment();
        usual = Qt::AlignLeft | Qt::AlignVCenter;
    } else {
        return {};
    }
    if (a == usual) return {};
    // A frame aligns its title across only.
    QString name = alignmentName(a);
    if (qobject_cast<const QGroupBox*>(c)) name = name.section(QLatin1Char(' '), 0, 0);
    return QStringLiteral(" aligned ") + name;
}

QString fontName(const QFont& f) {
    QString name =
        f.family() + QLatin1Char(' ') + QString::number(f.pointSizeF()) + QStringLiteral("pt");
    if (f.bold()) name += QStringLiteral(" bold");
    if (f.italic()) name += QStringLiteral(" italic");
    if (f.underline()) name += QStringLiteral(" underlined");
    return name;
}

// A control by the names of the controls holding it; an unnamed one by its kind and its
// place among the unnamed controls of that kind its parent holds.
QString pathOf(const QWidget* window, const QWidget* c) {
    QString path;
    for (const QWidget* w = c; w && w != window; w = w->parentWidget()) {
        QString name = w->objectName();
        if (name.isEmpty()) {
            int index = 0;
            for (const QObject* s : w->parent()->children()) {
                if (s == w) break;
                if (s->objectName().isEmpty() &&
                    s->metaObject()->className() == w->metaObject()->className())
                    ++index;
            }
            name = QStringLiteral("(%1 %2)")
                       .arg(QString::fromLatin1(w->metaObject()->className()))
                       .arg(index);
        }
        path = path.isEmpty() ? name : name + QLatin1Char('/') + path;
    }
    return path;
}

// What the walk has listed of one window so far: each control's last line.
struct Listed {
    std::map<QString, QString> places;
    QString window;
};

void addPlaces(const QWidget* window, const QWidget* parent, Listed& listed, Lines& out) {
    for (const QWidget* c : apptest::shownChildren(window, parent)) {
        const QRect r = c->geometry();
        QString place =
            QStringLiteral("at %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()) +
            alignment(c);
        if (c->font() != parent->font()) place += QStringLiteral(" font ") + fontName(c->font());
        const QString path = pathOf(window, c);
        QString& last = listed.places[path];
        if (last != place) {
            last = place;
            out.push_back(path + QLatin1Char(' ') + place);
        }
        if (apptest::holdsControls(c)) addPlaces(window, c, listed, out);
    }
}

void addView(const QWidget* window, const QString& view, Listed& listed, Lines& out) {
    out.push_back(QStringLiteral("== ") + view);
    const QString own = QStringLiteral("window %1x%2 font %3")
                            .arg(window->width())
                            .arg(window->height())
                            .arg(fontName(window->font()));
    if (own != listed.window) {
        listed.window = own;
        out.push_back(own);
    }
    addPlaces(window, window, listed, out);
}

const apptest::ReviewedFiles kViewPlaces{QStringLiteral(TQ_VIEW_PLACES_DIR),
                                         "TQ_WRITE_VIEW_PLACES"};

TEST(ViewPlaces, EveryViewOfEveryWindowPlacesItsControlsAsItsFileSays) {
    std::map<QString, Listed> listed;
    apptest::holdEveryView(kViewPlaces, [&listed](const QString& name, const QWidget* window,
                                                  const QString& view, Lines& out) {
        // Each board's walk lists the window afresh.
        if (out.empty()) listed[name] = {};
        addView(window, view, listed[name], out);
    });
}

}  // namespace
