#pragma once

// The keyboard as a user meets it in the main window: keys go where the window system
// sends them (the control with the focus, else the active window), and Tab is judged
// against where the controls stand on the screen.

#include <QApplication>
#include <QButtonGroup>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QRect>
#include <QScrollArea>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

namespace apptest {

// The main window on the screen at `size`, active, so that keys reach it as they reach a
// user's; false when the window system did not make it active.
inline bool showActive(QWidget& main, const QSize& size) {
    main.resize(size);
    main.show();
    main.activateWindow();
    return QTest::qWaitForWindowActive(&main);
}

// A key pressed and released as the window system delivers it.
inline void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    if (target) QTest::keyClick(target, key, modifiers);
}

inline std::string describe(const QWidget* w) {
    if (!w) return "nothing";
    return w->objectName().toStdString() + " (" + w->metaObject()->className() + ")";
}

// The options the arrow keys go through, of which one is chosen: an exclusive button group,
// or the auto-exclusive options of one frame. Nullptr for any other control.
inline const QObject* optionGroup(const QWidget* w) {
    const auto* option = qobject_cast<const QRadioButton*>(w);
    if (!option) return nullptr;
    if (const QButtonGroup* group = option->group()) return group->exclusive() ? group : nullptr;
    return option->autoExclusive() ? option->parentWidget() : nullptr;
}

// A control the user works with, on or off: shown, taking the focus from Tab, and not a
// part of a control that takes the focus itself. Of a group of options, Qt gives the Tab
// focus to the one that last had the focus only; each of them is a control of the group.
inline bool isInputControl(const QWidget* w, const QWidget* window) {
    if (w->isWindow() || !w->isVisibleTo(window)) return false;
    if (optionGroup(w) ? w->focusPolicy() == Qt::NoFocus
                       : (w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
        return false;
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (p->focusPolicy() != Qt::NoFocus) return false;
    }
    return true;
}

// An input the user reaches with Tab: such a control that is on.
inline bool isInput(const QWidget* w, const QWidget* window) {
    return w->isEnabled() && isInputControl(w, window);
}

inline std::vector<QWidget*> inputsOf(const QWidget* window) {
    std::vector<QWidget*> inputs;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (isInput(w, window)) inputs.push_back(w);
    }
    return inputs;
}

// The child of `ancestor` that holds `w` (or is it).
inline const QWidget* branchUnder(const QWidget* ancestor, const QWidget* w) {
    while (w->parentWidget() != ancestor) w = w->parentWidget();
    return w;
}

// Where two controls stand as a reader meets them: compared as the two parts of their
// nearest common frame that hold them, so a frame is read whole before the next. True when
// `a` must come before `b`: above it with some column in common, or beside it on its left
// with some row in common.
inline bool readBefore(const QWidget* a, const QWidget* b) {
    const QWidget* common = a->parentWidget();
    while (!common->isAncestorOf(b)) common = common->parentWidget();
    const QRect ra = branchUnder(common, a)->geometry();
    const QRect rb = branchUnder(common, b)->geometry();
    const bool columnsMeet = ra.left() <= rb.right() && rb.left() <= ra.right();
    const bool rowsMeet = ra.top() <= rb.bottom() && rb.top() <= ra.bottom();
    return (columnsMeet && ra.bottom() < rb.top()) || (rowsMeet && ra.right() < rb.left());
}

// The part of `w` that shows on the screen, in its own coordinates: its rectangle cut by
// each frame it stands in (a window's scrolling view, its frame in the main window's area,
// the area, the main window).
inline QRect visiblePart(const QWidget* w) {
    QRect part = w->rect();
    QPoint offset(0, 0);  // where `w` stands in the parent of `p`
    for (const QWidget* p = w; !p->isWindow(); p = p->parentWidget()) {
        offset += p->pos();
        part &= p->parentWidget()->rect().translated(-offset);
    }
    return part;
}

// The control is in sight in its window's frame: wholly where it fits in what the frame
// shows, else as much of it as the frame shows. Seen on the screen, which means inside
// the visible part of the window's scrolling view, of the window's frame, and of the main
// window's area that holds the frame.
inline bool inSight(const QWidget* control) {
    const QWidget* view = control->window();
    for (const QWidget* p = control->parentWidget(); p; p = p->parentWidget()) {
        if (auto* area = qobject_cast<const QScrollArea*>(p)) {
            view = area->viewport();
            break;
        }
    }
    const QSize room = visiblePart(view).size();
    return visiblePart(control).size() == control->size().boundedTo(room);
}

}  // namespace apptest
