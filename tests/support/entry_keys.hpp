#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QString>
#include <QTest>
#include <QWidget>
#include <functional>
#include <vector>

namespace testsupport {

// Text brought to an entry box as the keyboard and the clipboard bring it.

// Each character of `text` as a key of its own, pressed and released.
inline void typeKeys(QWidget* box, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(box, &release);
    }
}

// `text` put on the clipboard and pasted with Ctrl+V, whose key carries the control
// character 22 as the X11 and Windows keyboards deliver it.
inline void pasteWithKeys(QWidget* box, const QString& text) {
    QApplication::clipboard()->setText(text);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
    QCoreApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
    QCoreApplication::sendEvent(box, &release);
}

// A way text reaches a box without its keys being typed one by one.
struct PasteRoute {
    const char* name;
    std::function<void(QLineEdit*, const QString&)> bring;
    bool replacesSelection = true;  // a drop goes where it is dropped, the selection stays
};

// The paste keys, the box's menu's Paste, a drop at the box's end and an input method's
// text. (A middle click pastes the X11 selection, which the offscreen platform lacks.)
inline std::vector<PasteRoute> pasteRoutes() {
    return {
        {"Ctrl+V", [](QLineEdit* box, const QString& text) { pasteWithKeys(box, text); }},
        {"Shift+Insert",
         [](QLineEdit* box, const QString& text) {
             QApplication::clipboard()->setText(text);
             QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
         }},
        {"the menu's Paste",
         [](QLineEdit* box, const QString& text) {
             QApplication::clipboard()->setText(text);
             const QPoint pointer = box->mapToGlobal(QPoint(2, 2));
             QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), pointer);
             QCoreApplication::sendEvent(box, &menuEvent);
             auto* menu = box->findChild<QMenu*>();
             ASSERT_NE(menu, nullptr);
             // It opens at the pointer (beside it where the screen's edge is too near).
             EXPECT_TRUE(menu->geometry().adjusted(-1, -1, 1, 1).contains(pointer))
                 << "the menu opened at " << menu->x() << "," << menu->y() << ", the pointer at "
                 << pointer.x() << "," << pointer.y();
             QAction* paste = nullptr;
             for (QAction* a : menu->actions()) {
                 if (a->text().startsWith(QLatin1String("&Paste"))) paste = a;
             }
             ASSERT_NE(paste, nullptr);
             paste->trigger();
             // A chosen item closes the menu; once closed, nothing of it stays behind.
             menu->close();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             EXPECT_EQ(box->findChild<QMenu*>(), nullptr) << "a closed menu kept";
         }},
        {"a drop",
         [](QLineEdit* box, const QString& text) {
             QMimeData data;
             data.setText(text);
             const QPointF at(box->width() - 1, 2);
             QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton,
                                   Qt::NoModifier);
             QCoreApplication::sendEvent(box, &enter);
             QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(box, &drop);
         },
         false},
        {"an input method",
         [](QLineEdit* box, const QString& text) {
             QInputMethodEvent composed;
             composed.setCommitString(text);
             QCoreApplication::sendEvent(box, &composed);
         }},
    };
}

// Puts `typed` into `box`, which takes the focus, and leaves the box first when `left`:
// the two ways a click can find a box still being typed in.
template <class Box>
::testing::AssertionResult typeIntoFocusedBox(Box* box, const QString& typed, bool left) {
    box->setFocus();
    box->setText(typed);
    if (left) {
        box->commit();
        if (box->text() == typed) return ::testing::AssertionFailure() << "leaving changes nothing";
    } else if (QApplication::focusWidget() != box) {
        return ::testing::AssertionFailure() << "the box does not have the focus";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
