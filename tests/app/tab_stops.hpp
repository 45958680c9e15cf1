#pragma once

// How the reviewed Tab-order files name a stop, and the numbered pictures they are read
// against: what the tab-order test and the keyboard-during-run test both write.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableWidget>
#include <QTextEdit>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/tool_window.hpp"
#include "reviewed_file.hpp"
#include "widgets/log_view.hpp"

namespace apptest {

// A caption as the user reads it: "&&" is an ampersand, a single "&" marks the shortcut.
inline QString shown(QString text) {
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    return text.replace(QLatin1String("\x01"), QLatin1String("&"));
}

// Whether `r`, beside `at`, stands in its row: across the middle of it.
inline bool acrossTheRowOf(const QRect& r, const QRect& at) {
    return r.top() <= at.center().y() && at.center().y() <= r.bottom();
}

// Whether `r` stands just above `at`, with some column in common.
inline bool justAbove(const QRect& r, const QRect& at) {
    return r.left() <= at.right() && at.left() <= r.right() && r.bottom() <= at.top() + 4 &&
           at.top() - r.bottom() < 40;
}

// What a person reads as the name of a stop: a button's own caption; for any other control
// what stands for it in its own frame, nearest first:
// - a label on its left in its row, unless it only reaches into the row and the one
//   caption over it names it (a loop's count under its check box, beside a heading);
// - a label over it (just above it, over it alone or it under the label alone, or starting
//   where it starts) that names nothing in a row of its own ("data for Select" over the box
//   the three Select buttons send);
// - a button on its left in its row (a row may hold two buttons each with its answer box);
// - the name of a box like it just over it (a column of boxes under one label);
// - for a box, a button on its right in its row: the box before its Send (a log is not
//   named by the Save Log beside it);
// - the one label or button over it (a loop's check box over its count; a row of buttons
//   over a list names none of it);
// - the title of the frame it stands in.
inline QString captionOf(const QWidget* c) {
    if (const auto* b = qobject_cast<const QAbstractButton*>(c)) return shown(b->text());
    if (const auto* tabs = qobject_cast<const QTabBar*>(c))
        return tabs->tabText(tabs->currentIndex());
    const QWidget* parent = c->parentWidget();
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
    const auto textOf = [](const QWidget* w) {
        if (const auto* label = qobject_cast<const QLabel*>(w)) return label->text();
        if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return shown(b->text());
        return QString();
    };
    // The nearest of the controls beside it that `kind` takes, where `where` says, by
    // `nearer`; a label or button with no text names nothing.
    const auto nearest = [&](auto kind, auto where, auto nearer) {
        const QWidget* found = nullptr;
        for (const QWidget* w : beside) {
            if (!kind(w) || !where(w->geometry())) continue;
            if ((isLabel(w) || isButton(w)) && textOf(w).trimmed().isEmpty()) continue;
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
        return textOf(!level && overIt ? overIt : w);
    }
    if (const QWidget* w = nearest(heading, over, lowest)) return textOf(w);
    if (const QWidget* w = nearest(isButton, onTheLeft, rightmost)) return textOf(w);
    if (const QWidget* w = nearest(alike, over, lowest)) return captionOf(w);
    if (const QWidget* w = nearest(isButton, onTheRight, leftmost);
        w && qobject_cast<const QLineEdit*>(c))
        return textOf(w);
    if (overIt) return textOf(overIt);
    for (const QWidget* p = parent; p; p = p->parentWidget()) {
        if (const auto* frame = qobject_cast<const QGroupBox*>(p);
            frame && !frame->title().isEmpty())
            return frame->title();
    }
    return {};
}

inline QString kindOf(const QWidget* c) {
    if (qobject_cast<const QCheckBox*>(c)) return QStringLiteral("check box");
    if (qobject_cast<const QRadioButton*>(c)) return QStringLiteral("option");
    if (qobject_cast<const QAbstractButton*>(c)) return QStringLiteral("button");
    if (qobject_cast<const QLineEdit*>(c)) return QStringLiteral("box");
    if (qobject_cast<const QComboBox*>(c)) return QStringLiteral("list");
    if (qobject_cast<const QTabBar*>(c)) return QStringLiteral("tabs");
    if (qobject_cast<const QTableWidget*>(c)) return QStringLiteral("grid");
    if (qobject_cast<const QListWidget*>(c)) return QStringLiteral("list view");
    if (qobject_cast<const widgets::LogView*>(c)) return QStringLiteral("log");
    if (qobject_cast<const QTextEdit*>(c) || qobject_cast<const QPlainTextEdit*>(c))
        return QStringLiteral("text");
    return QString::fromLatin1(c->metaObject()->className());
}

// With TQ_TAB_ORDER_SHOTS naming a folder, a picture of each view with each stop numbered
// in the order Tab takes, for reading a tab-order file against what the view shows.
inline void saveNumberedShot(core::ToolWindow* w, const std::vector<QWidget*>& walk,
                             const QString& name) {
    const QString folder = qEnvironmentVariable("TQ_TAB_ORDER_SHOTS");
    if (folder.isEmpty()) return;
    // A run's last exchanges may still hold the window's repaints.
    w->setUpdatesEnabled(true);
    QImage shot = w->grab().toImage();
    QPainter painter(&shot);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(11);
    painter.setFont(font);
    for (std::size_t i = 0; i < walk.size(); ++i) {
        const QPoint at = walk[i]->mapTo(w, QPoint(0, 0));
        const QRect mark(at.x() - 4, at.y() - 4, 20, 14);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(220, 0, 0));
        painter.drawRoundedRect(mark, 4, 4);
        painter.setPen(Qt::white);
        painter.drawText(mark, Qt::AlignCenter, QString::number(i + 1));
    }
    painter.end();
    QString file = name;
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("_"));
    shot.save(QDir(folder).filePath(file + QStringLiteral(".png")));
}

inline QString stopLine(const QWidget* c) {
    return kindOf(c) + QLatin1Char(' ') + quoted(captionOf(c)) + QLatin1Char(' ') +
           (c->objectName().isEmpty() ? QStringLiteral("(unnamed)") : c->objectName());
}

}  // namespace apptest
