#include "core/input_names.hpp"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QVariant>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/reading_order.hpp"

namespace core {

namespace {

// Whether `r`, beside `at`, stands in its row: across the middle of it.
bool acrossTheRowOf(const QRect& r, const QRect& at) {
    return r.top() <= at.center().y() && at.center().y() <= r.bottom();
}

// Whether `r` stands just above `at`, with some column in common.
bool justAbove(const QRect& r, const QRect& at) {
    return r.left() <= at.right() && at.left() <= r.right() && r.bottom() <= at.top() + 4 &&
           at.top() - r.bottom() < 40;
}

// The name the last call of `nameByCaption` gave, told apart from one the window gave.
constexpr char kGivenName[] = "tqCaptionName";
// The part of its caption a control is (`nameAsPart`).
constexpr char kPart[] = "tqCaptionPart";
// Set on the label, never shown, that holds a list's name.
constexpr char kListLabel[] = "tqListLabel";

bool isListLabel(const QLabel* label) { return label->property(kListLabel).toBool(); }

// Makes `list` the buddy of a label that holds `name` and is never shown: the one way its
// name reaches the bus on Linux. The label stands beside it, as Qt looks for it there.
void labelList(QComboBox* list, const QString& name) {
    QWidget* parent = list->parentWidget();
    QLabel* label = nullptr;
    for (QLabel* l : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (isListLabel(l) && l->buddy() == list) label = l;
    }
    if (!label) {
        label = new QLabel(parent);
        label->setObjectName(QStringLiteral("lblNameOf_") + list->objectName());
        label->setProperty(kListLabel, true);
        label->setTextFormat(Qt::PlainText);
        label->hide();
        label->setBuddy(list);
    }
    // "&&" shows an ampersand, where a single one would make a shortcut to the list.
    QString text = name;
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    if (label->text() != text) label->setText(text);
    if (label->accessibleName() != name) label->setAccessibleName(name);
}

// What `control` is to the button that stands for it.
QString partOfButton(const QWidget* control) {
    const auto* box = qobject_cast<const QLineEdit*>(control);
    const bool filledIn = (box && !box->isReadOnly()) || qobject_cast<const QComboBox*>(control);
    return filledIn ? QStringLiteral("value") : QStringLiteral("answer");
}

}  // namespace

QString shownText(QString text) {
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    return text.replace(QLatin1String("\x01"), QLatin1String("&"));
}

QString captionText(const QWidget* caption) {
    if (const auto* label = qobject_cast<const QLabel*>(caption)) return label->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(caption)) return shownText(b->text());
    if (const auto* frame = qobject_cast<const QGroupBox*>(caption)) return frame->title();
    return {};
}

bool mayBeCaption(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QGroupBox*>(w);
}

const QWidget* captionFor(const QWidget* c) {
    if (qobject_cast<const QAbstractButton*>(c) || qobject_cast<const QTabBar*>(c)) return c;
    const QWidget* parent = c->parentWidget();
    if (!parent) return nullptr;
    const QRect at = c->geometry();
    std::vector<const QWidget*> beside;
    for (const QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w != c && w->isVisibleTo(parent)) beside.push_back(w);
    }
    const auto isLabel = [](const QWidget* w) { return qobject_cast<const QLabel*>(w) != nullptr; };
    const auto isButton = [](const QWidget* w) {
        return qobject_cast<const QAbstractButton*>(w) != nullptr;
    };
    const auto labelOrButton = [&](const QWidget* w) { return isLabel(w) || isButton(w); };
    // The nearest of the controls beside it that `kind` takes, where `where` says, by
    // `nearer`; a label or button with no text names nothing.
    const auto nearest = [&](auto kind, auto where, auto nearer) {
        const QWidget* found = nullptr;
        for (const QWidget* w : beside) {
            if (!kind(w) || !where(w->geometry())) continue;
            if (labelOrButton(w) && captionText(w).trimmed().isEmpty()) continue;
            if (!found || nearer(w->geometry(), found->geometry())) found = w;
        }
        return found;
    };
    const auto onTheLeft = [&](const QRect& r) {
        return acrossTheRowOf(r, at) && r.right() <= at.left() + 4;
    };
    const auto onTheRight = [&](const QRect& r) {
        return acrossTheRowOf(r, at) && r.left() >= at.right() - 4;
    };
    // Over it: just above it, over it alone or it under the caption alone, or both starting
    // at one place; not a title that runs on over the side of it.
    const auto over = [&](const QRect& r) {
        const auto within = [](const QRect& a, const QRect& b) {
            return a.left() >= b.left() - 4 && a.right() <= b.right() + 4;
        };
        return justAbove(r, at) &&
               (within(r, at) || within(at, r) || std::abs(r.left() - at.left()) <= 12);
    };
    const auto rightmost = [](const QRect& a, const QRect& b) { return a.right() > b.right(); };
    const auto leftmost = [](const QRect& a, const QRect& b) { return a.left() < b.left(); };
    const auto lowest = [](const QRect& a, const QRect& b) { return a.bottom() > b.bottom(); };
    // A label on the left of a control in its own row is that control's.
    const auto namesARow = [&](const QWidget* label) {
        const QRect l = label->geometry();
        return std::any_of(beside.begin(), beside.end(), [&](const QWidget* w) {
            const QRect r = w->geometry();
            return w != label && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
                   acrossTheRowOf(l, r) && r.left() >= l.right() - 4;
        });
    };
    const auto heading = [&](const QWidget* w) { return isLabel(w) && !namesARow(w); };
    const auto alike = [c, at](const QWidget* w) {
        const QRect r = w->geometry();
        return w->metaObject() == c->metaObject() && std::abs(r.left() - at.left()) <= 2 &&
               std::abs(r.width() - at.width()) <= 2;
    };

    // The label or button right over it, alone in its row: a row of them (Read and Write
    // over the read view) is no caption of it.
    const QWidget* overIt = nearest(labelOrButton, over, lowest);
    if (overIt) {
        const QRect o = overIt->geometry();
        const auto alongside = [&](const QWidget* w) {
            const QRect r = w->geometry();
            return w != overIt && labelOrButton(w) && r.top() <= o.bottom() &&
                   o.top() <= r.bottom();
        };
        if (nearest(alongside, over, lowest)) overIt = nullptr;
    }

    if (const QWidget* w = nearest(isLabel, onTheLeft, rightmost)) {
        // A label whose edge only reaches into its row (a heading between two editors) gives
        // way to the caption right over it (a loop's check box over its count).
        const QRect r = w->geometry();
        const bool level = 3 * std::abs(r.center().y() - at.center().y()) <= at.height();
        return !level && overIt ? overIt : w;
    }
    if (const QWidget* w = nearest(heading, over, lowest)) return w;
    if (const QWidget* w = nearest(isButton, onTheLeft, rightmost)) return w;
    if (const QWidget* w = nearest(alike, over, lowest)) return captionFor(w);
    if (const QWidget* w = nearest(isButton, onTheRight, leftmost);
        w && qobject_cast<const QLineEdit*>(c))
        return w;
    if (overIt) return overIt;
    for (const QWidget* p = parent; p; p = p->parentWidget()) {
        if (const auto* frame = qobject_cast<const QGroupBox*>(p);
            frame && !frame->title().isEmpty())
            return frame;
    }
    return nullptr;
}

QString partName(const QString& caption, const QString& part) {
    QString whole = caption.trimmed();
    while (whole.endsWith(QLatin1Char(':')) || whole.endsWith(QLatin1Char('='))) {
        whole.chop(1);
        whole = whole.trimmed();
    }
    if (whole.isEmpty()) return part;
    return part.isEmpty() ? whole : whole + QLatin1Char(' ') + part;
}

void nameAsPart(QWidget* control, const QString& part) { control->setProperty(kPart, part); }

void nameByCaption(QWidget* control) {
    if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QTabBar*>(control)) return;
    QWidget* parent = control->parentWidget();
    if (!parent) return;
    // A label the window made its buddy names it already, and follows its own text.
    for (const QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->buddy() == control && !isListLabel(label)) return;
    }
    QString name = control->accessibleName();
    if (name.isEmpty() || name == control->property(kGivenName).toString()) {
        // A name, not a buddy: one caption may stand for a column of boxes, and a label is
        // the buddy of one control only.
        const QWidget* caption = captionFor(control);
        name = caption ? captionText(caption) : QString();
        QString part = control->property(kPart).toString();
        // A box beside a button is no second button: it holds what the button sends or
        // shows what it got.
        if (part.isEmpty() && qobject_cast<const QAbstractButton*>(caption))
            part = partOfButton(control);
        if (!part.isEmpty()) name = partName(name, part);
        if (control->accessibleName() != name) control->setAccessibleName(name);
        control->setProperty(kGivenName, name);
    }
    if (auto* list = qobject_cast<QComboBox*>(control)) labelList(list, name);
}

void nameEveryInput(QWidget* window) {
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isWindow() || (w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus ||
            !w->isVisibleTo(window) || controlOf(w, window) != w)
            continue;
        nameByCaption(w);
    }
}

}  // namespace core
