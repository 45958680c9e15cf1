#pragma once

// How the reviewed Tab-order files name a stop (as a screen reader announces it), and the
// numbered pictures they are read against: what the tab-order test and the
// keyboard-during-run test both write.

#include <QAbstractButton>
#include <QAccessible>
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

// What a screen reader announces a stop by, read as Qt's bridge puts it on the Linux
// accessibility bus: the name of the stop's accessible interface (its accessible name, or
// else the label whose buddy it is, or the title of the frame right round it); of a tab
// strip, its current tab. There a list's name is the entry it shows: it is announced by the
// label it is labelled by, and by nothing else it holds.
inline QString announcedName(const QWidget* c) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(c));
    if (!face) return {};
    if (const auto* tabs = qobject_cast<const QTabBar*>(c)) {
        QAccessibleInterface* tab = face->child(tabs->currentIndex());
        return tab ? tab->text(QAccessible::Name) : QString();
    }
    if (qobject_cast<const QComboBox*>(c)) {
        const auto labels = face->relations(QAccessible::Label);
        return labels.isEmpty() ? QString() : labels.front().first->text(QAccessible::Name);
    }
    return face->text(QAccessible::Name);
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
    return kindOf(c) + QLatin1Char(' ') + quoted(announcedName(c)) + QLatin1Char(' ') +
           (c->objectName().isEmpty() ? QStringLiteral("(unnamed)") : c->objectName());
}

}  // namespace apptest
