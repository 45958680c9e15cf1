// A button can be pressed while the keys stay in a box still being typed: a screen
// reader's or a braille display's "press" acts on the button without moving the keys, and
// so does a button's Alt key. No leave came first, yet the command reads the box as the
// user would have left it ("1" is the byte 01, a frame pasted with blanks is packed), as
// if he had left it with Tab before the click. The box itself may go on showing what he
// typed while the keys stay in it.
//
// Held over every button that calls the board, in each view it sends from: on fresh
// windows whose hex boxes all hold text their leave rule rewrites, each such box is in
// turn typed last and kept with the keys in it, and the click must then make the same
// calls, say the same messages and leave every other control showing the same as when
// that box was left before the click.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <map>
#include <string>
#include <vector>

#include "keyboard.hpp"
#include "screen_unpainted.hpp"
#include "sending_buttons.hpp"
#include "shell/main_window.hpp"
#include "widgets/hex_entry_box.hpp"

namespace {

using apptest::SendingButton;
using apptest::WindowCase;

// What a user types that a box's leave rule rewrites: a single digit for a byte, a count,
// an address or a UID; a frame with blanks between its bytes.
const QString kTexts[] = {QStringLiteral("1"), QStringLiteral("06 00")};

// The hex boxes of `w` the user can type into, in a fixed order.
std::vector<widgets::HexEntryBox*> hexBoxes(core::ToolWindow* w) {
    std::vector<widgets::HexEntryBox*> boxes;
    for (auto* box : w->findChildren<widgets::HexEntryBox*>()) {
        if (box->isVisibleTo(w) && box->isEnabled() && !box->isReadOnly()) boxes.push_back(box);
    }
    return boxes;
}

// What every control shows, by its place in the window.
std::map<QString, QString> shown(core::ToolWindow* w) {
    std::map<QString, QString> texts;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (std::optional<QString> text = apptest::shownText(c))
            texts[apptest::pathOf(w, c)] = *text;
    }
    return texts;
}

struct Outcome {
    std::vector<std::string> calls;
    std::vector<std::string> messages;
    std::map<QString, QString> shown;
    QString keptBox;  // the place of the box left with the keys in it
};

class PressInBox : public ::testing::TestWithParam<WindowCase> {
  protected:
    testsupport::ScreenUnpainted unpainted;
    void SetUp() override { ASSERT_TRUE(apptest::showActive(main, QSize(1024, 768))); }

    // Clicks the button of `s` on a fresh window whose boxes hold `typed` (by their order
    // in hexBoxes), each left, the one at `last` typed last, with the keys in it, and left
    // too when `leave` says so. Typed last, since leaving a box may rewrite another (the
    // console's byte from its bits).
    Outcome press(const SendingButton& s, const std::vector<QString>& typed, int last, bool leave) {
        Outcome out;
        // The tags as the board starts: each press meets them as the one it is held to.
        p.board.applyConfig(p.board.config());
        core::ToolWindow* w = apptest::freshWindow(p, GetParam(), s.view);
        if (!w) return out;
        QAbstractButton* b = apptest::buttonOf(w, s);
        const std::vector<widgets::HexEntryBox*> boxes = hexBoxes(w);
        EXPECT_EQ(boxes.size(), typed.size()) << "a fresh window shows other boxes";
        if (!b || boxes.size() != typed.size()) {
            apptest::closeEveryWindow(p);
            return out;
        }
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (typed[i].isNull() || static_cast<int>(i) == last) continue;
            boxes[i]->setText(typed[i]);
            boxes[i]->commit();
        }
        widgets::HexEntryBox* box = boxes[last];
        box->setFocus(Qt::TabFocusReason);
        box->setText(typed[last]);
        out.keptBox = apptest::pathOf(w, box);
        EXPECT_EQ(QApplication::focusWidget(), box) << "the box has no keys";
        // Left as the leave rule leaves it.
        if (leave) box->commit();
        const std::size_t messages = p.tc.ui.messages().size();
        for (const apptest::Click::Call& call : apptest::clickWatched(p, w, b).calls)
            out.calls.push_back(std::string(reader::exportedName(call.function)) + " " +
                                call.request);
        for (std::size_t i = messages; i < p.tc.ui.messages().size(); ++i)
            out.messages.push_back(p.tc.ui.messages()[i].text.toStdString());
        if (!w->isClosing()) out.shown = shown(w);
        apptest::closeEveryWindow(p);
        return out;
    }

    apptest::Program p;
    shell::MainWindow main{*p.tc.ctx};
};

TEST_P(PressInBox, APressThatLeavesTheKeysInABoxReadsTheBoxAsLeft) {
    int pressed = 0;
    for (const SendingButton& s : apptest::sendingButtons(p, GetParam())) {
        SCOPED_TRACE(s.where());
        // Which text each box's leave rule rewrites, found by leaving it once.
        std::vector<QString> typed;
        core::ToolWindow* w = apptest::freshWindow(p, GetParam(), s.view);
        ASSERT_NE(w, nullptr);
        for (widgets::HexEntryBox* box : hexBoxes(w)) {
            const QString was = box->text();
            QString rewritten;
            for (const QString& t : kTexts) {
                box->setText(t);
                const QString asTyped = box->text();
                box->commit();
                if (box->text() != asTyped) {
                    rewritten = t;
                    break;
                }
            }
            box->setText(was);
            box->commit();
            typed.push_back(rewritten);
        }
        apptest::closeEveryWindow(p);
        for (int i = 0; i < static_cast<int>(typed.size()); ++i) {
            if (typed[i].isNull()) continue;
            const Outcome left = press(s, typed, i, true);
            const Outcome kept = press(s, typed, i, false);
            SCOPED_TRACE("keys in " + kept.keptBox.toStdString() + " holding \"" +
                         typed[i].toStdString() + "\"");
            ++pressed;
            EXPECT_EQ(kept.calls, left.calls);
            EXPECT_EQ(kept.messages, left.messages);
            for (const auto& [path, text] : left.shown) {
                const auto it = kept.shown.find(path);
                // The box with the keys shows what the user typed until he leaves it.
                if (path != kept.keptBox && it != kept.shown.end() && it->second != text) {
                    ADD_FAILURE() << path.toStdString() << " shows \"" << it->second.toStdString()
                                  << "\", left first \"" << text.toStdString() << "\"";
                }
            }
        }
    }
    // The windows with hex boxes, so that the walk is seen to meet them.
    using K = core::WindowKind;
    const K kind = GetParam().kind;
    if (kind == K::Console || kind == K::Iso15693 || kind == K::Iso14443A || kind == K::Iso14443B ||
        kind == K::Iso18092 || kind == K::TagDetection) {
        EXPECT_GT(pressed, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, PressInBox, ::testing::ValuesIn(apptest::builtWindows()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return apptest::caseName(info.param);
                         });

}  // namespace
