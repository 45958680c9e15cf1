// A click where no control takes the focus (a caption, the window between its controls, a
// control that is off) leaves the keys in the box the user was typing into, and the box as
// he left it: what he had selected stays selected, the caret where it was, so the next key
// replaces the selection. A box that was told it lost the focus for that moment dropped its
// selection, and "9" after selecting "ab5678" and clicking its caption gave "ab56789".

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <set>
#include <string>

#include "every_view.hpp"
#include "keyboard.hpp"
#include "shell/main_window.hpp"

namespace {

// What a box holds: its text, and the selection as the anchor where it started and the
// caret where it ends.
struct Held {
    QString text;
    int anchor;
    int caret;
    bool operator==(const Held&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Held& h) {
    return out << '"' << h.text.toStdString() << "\" from " << h.anchor << " to " << h.caret;
}

Held heldBy(const QWidget* box) {
    if (const auto* line = qobject_cast<const QLineEdit*>(box)) {
        const int start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
        const int end = start + static_cast<int>(line->selectedText().size());
        const int caret = line->cursorPosition();
        return {line->text(), caret == start ? end : start, caret};
    }
    const QTextCursor cursor = qobject_cast<const QPlainTextEdit*>(box)->textCursor();
    return {qobject_cast<const QPlainTextEdit*>(box)->toPlainText(), cursor.anchor(),
            cursor.position()};
}

// The box given `text` and the focus, the characters from `anchor` to `caret` selected.
void select(QWidget* box, const QString& text, int anchor, int caret) {
    box->setFocus(Qt::MouseFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->setText(text);
        line->setSelection(anchor, caret - anchor);
        return;
    }
    auto* editor = qobject_cast<QPlainTextEdit*>(box);
    editor->setPlainText(text);
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(caret, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
}

// Where a click in the window lands on no control that takes the focus: a caption, the
// window or a plain frame between the controls.
QPoint spotOn(core::ToolWindow* w, bool caption) {
    for (int y = 2; y < w->height(); y += 6) {
        for (int x = 2; x < w->width(); x += 6) {
            QWidget* at = w->childAt(x, y);
            const bool isCaption =
                qobject_cast<QLabel*>(at) && !qobject_cast<QLabel*>(at)->text().isEmpty();
            const bool isBackground =
                !at ||
                (at->focusPolicy() == Qt::NoFocus &&
                 at->metaObject()->className() == QFrame::staticMetaObject.className()) ||
                qobject_cast<QGroupBox*>(at);
            if (caption ? isCaption : isBackground) return {x, y};
        }
    }
    return {-1, -1};
}

struct BoxCase {
    core::WindowKind window;
    const char* box;
    const char* text;
    int anchor;
    int caret;
    const char* after9;  // the text once "9" is typed over the selection
};

// A box with no leave rule, a hex box whose leave rule judges what it holds, and the
// multi-line editor; whole and in part, selected forwards and backwards.
constexpr BoxCase kBoxes[] = {
    {core::WindowKind::Script, "txtLOOPnumber", "12345678", 4, 2, "1295678"},
    {core::WindowKind::BoardTools, "txtAnyKVCmdRequest", "ab5678", 0, 6, "9"},
    {core::WindowKind::BoardTools, "txtAnyKVCmdRequest", "ab5678", 6, 4, "ab569"},
    {core::WindowKind::Script, "rtfScriptLoadFileEdit", "ab\ncd\nef", 1, 4, "a9d\nef"},
};

void expectEveryClickBesideKeeps(core::ToolWindow* w, QWidget* box, const BoxCase& c) {
    // A button switched off as a run switches its commands off.
    QAbstractButton* off = nullptr;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        if (b->isVisible() && b->isEnabled() && b->focusPolicy() != Qt::NoFocus) off = b;
    }
    ASSERT_NE(off, nullptr);
    off->setEnabled(false);
    const std::pair<const char*, std::pair<QWidget*, QPoint>> clicks[] = {
        {"a caption", {w, spotOn(w, true)}},
        {"the window between its controls", {w, spotOn(w, false)}},
        {"a button that is off", {off, off->rect().center()}},
    };
    for (const auto& [what, spot] : clicks) {
        SCOPED_TRACE(std::string("a click on ") + what);
        ASSERT_GE(spot.second.x(), 0) << "no such place in the window";
        select(box, QString::fromLatin1(c.text), c.anchor, c.caret);
        const Held held = heldBy(box);
        ASSERT_EQ(held, (Held{QString::fromLatin1(c.text), c.anchor, c.caret}));
        QWidget* under = spot.first == w ? w->childAt(spot.second) : spot.first;
        QTest::mouseClick(
            under ? under : w, Qt::LeftButton, {},
            under && under != spot.first ? under->mapFrom(w, spot.second) : spot.second);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), box)
            << "the keys went to " << apptest::describe(QApplication::focusWidget());
        EXPECT_EQ(heldBy(box), held);
        apptest::pressKey(Qt::Key_9);
        EXPECT_EQ(heldBy(box).text, QString::fromLatin1(c.after9));
    }
    off->setEnabled(true);
}

TEST(SelectionKept, AClickBesideTheControlsKeepsTheSelectionAndCaretOfEveryKindOfBox) {
    apptest::Program program;
    shell::MainWindow main{*program.tc.ctx};
    ASSERT_TRUE(apptest::showActive(main, QSize(1600, 1000)));
    for (const BoxCase& c : kBoxes) {
        SCOPED_TRACE(c.box);
        core::ToolWindow* w = program.open({c.window, {}});
        ASSERT_NE(w, nullptr);
        auto* box = w->findChild<QWidget*>(QLatin1String(c.box));
        ASSERT_TRUE(box && box->isVisible());
        expectEveryClickBesideKeeps(w, box, c);
        program.close(c.window);
    }
}

// The page-write panel's fill box, whose leave rule fills the rows, the same.
TEST(SelectionKept, AClickBesideTheControlsKeepsTheSelectionOfTheFillBox) {
    apptest::Program program;
    shell::MainWindow main{*program.tc.ctx};
    ASSERT_TRUE(apptest::showActive(main, QSize(1600, 1000)));
    int checked = 0;
    program.forEveryWindow([&](core::ToolWindow* w) {
        if (checked > 0) return;
        apptest::forEveryWriteSetUp(w, [&](const QString&) {
            if (checked++ > 0) return;
            auto* fill = w->findChild<QLineEdit*>(QStringLiteral("mskFillPage"));
            ASSERT_TRUE(fill && fill->isVisible());
            expectEveryClickBesideKeeps(w, fill, {w->kind(), "mskFillPage", "AB", 2, 0, "9"});
        });
    });
    EXPECT_GT(checked, 0);
}

}  // namespace
