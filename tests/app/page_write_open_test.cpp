// Every write set-up of every window opens the page-write panel as it opened it the first
// time, however the user left it: closed by Cancel or by a Write that ran, or still open
// after a Write refused for its address (the ISO14443-B window then gives the commands
// back, so its set-up is clicked again over the open panel). A fill byte kept from before,
// beside rows laid out afresh, reads as if the rows had been filled with it; rows kept
// from before send bytes the user typed for another command.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/hex_checks.hpp"
#include "every_view.hpp"
#include "sending_buttons.hpp"
#include "widgets/page_write_panel.hpp"

namespace {

using apptest::Program;
using widgets::PageWritePanel;

// How the panel shows: each control in it (shown or not, usable or not, its text or
// caption, a row's mask), the panel's title, and where the window's focus is (with the
// cursor of a box), as the last line.
std::vector<std::string> lookOf(const core::ToolWindow* w, const PageWritePanel* panel) {
    std::vector<std::string> look;
    look.push_back(std::string("panel \"") + panel->title().toStdString() + "\"" +
                   (panel->isVisibleTo(w) ? "" : " (hidden)"));
    for (const QWidget* c : panel->findChildren<QWidget*>()) {
        std::string line = c->objectName().toStdString() + (c->isEnabled() ? "" : " (off)") +
                           (c->isVisibleTo(panel) ? "" : " (hidden)");
        if (const auto* box = qobject_cast<const QLineEdit*>(c)) {
            line += ": \"" + box->displayText().toStdString() + "\" mask \"" +
                    box->inputMask().toStdString() + "\"";
        } else if (const auto* b = qobject_cast<const QAbstractButton*>(c)) {
            line += ": \"" + b->text().toStdString() + "\"";
        } else if (const auto* l = qobject_cast<const QLabel*>(c)) {
            line += ": \"" + l->text().toStdString() + "\"";
        }
        look.push_back(line);
    }
    const QWidget* focus = w->focusWidget();
    std::string at = focus ? focus->objectName().toStdString() : std::string("nothing");
    if (const auto* box = qobject_cast<const QLineEdit*>(focus))
        at += " at " + std::to_string(box->cursorPosition());
    look.push_back("focus " + at);
    return look;
}

// The lines of `after` that are not in `before`, and those gone, for the failure message.
std::string differences(const std::vector<std::string>& before,
                        const std::vector<std::string>& after) {
    std::string out;
    for (const std::string& l : before) {
        if (std::find(after.begin(), after.end(), l) == after.end()) out += "\n  was: " + l;
    }
    for (const std::string& l : after) {
        if (std::find(before.begin(), before.end(), l) == before.end()) out += "\n  now: " + l;
    }
    return out;
}

// Bytes the user types into the open panel: a fill byte, repeated into the rows, then
// another byte over the first row; the focus is left in the fill box.
void typeIntoPanel(PageWritePanel* panel) {
    panel->fillBox()->setFocus(Qt::MouseFocusReason);
    panel->fillBox()->setText(QStringLiteral("5A"));
    panel->fillBoxLeft();
    panel->row(0)->setText(QStringLiteral("C3 C3 C3 C3 "));
}

// The block range every set-up is clicked on, valid in every memory.
constexpr apptest::Typed kRange[] = {{"txtUserAddress_0", "0"}, {"txtUserAddress_1", "1"}};

struct Walk {
    Program& program;
    core::ToolWindow* w;
    PageWritePanel* panel;
    QAbstractButton* setUp;

    void clickSetUp() const {
        apptest::typeEntries(w, kRange);
        // Pressed as a user does, which gives it the focus.
        setUp->setFocus(Qt::MouseFocusReason);
        setUp->click();
        QCoreApplication::processEvents();
    }
    // Closed as Cancel and the end of a Write leave the panel: hidden, its fill box empty.
    void expectClosed() const {
        EXPECT_FALSE(panel->isVisibleTo(w));
        EXPECT_EQ(panel->fillBox()->displayText(), widgets::kEmptyFill);
    }
};

// A way the user leaves the panel he typed into before he clicks the set-up again.
struct Way {
    const char* name;
    std::function<void(const Walk&)> leave;
};

const Way kWays[] = {
    {"a Write refused for its address",
     [](const Walk& k) {
         // Set directly: the address boxes are off while the panel is open. An address
         // past every memory stands for one that went bad.
         auto* from = k.w->findChild<QLineEdit*>(QStringLiteral("txtUserAddress_0"));
         ASSERT_NE(from, nullptr);
         const QString was = from->text();
         from->setText(QString(std::min(from->maxLength(), 8), QLatin1Char('F')));
         testsupport::ScriptedUi& ui = k.program.tc.ui;
         const std::size_t messages = ui.messages().size();
         ui.expectMessage();
         k.panel->writeButton()->click();
         ASSERT_EQ(ui.messages().size(), messages + 1);
         EXPECT_EQ(ui.messages().back().text, core::kInvalidAddressText);
         EXPECT_TRUE(k.panel->isVisibleTo(k.w)) << "the panel stays open for a correction";
         from->setText(was);
         // Where the refusal gave the commands back, the set-up is clicked over the open
         // panel; elsewhere the user has only Cancel.
         if (!k.setUp->isEnabled()) k.panel->cancelButton()->click();
     }},
    {"Cancel",
     [](const Walk& k) {
         k.panel->cancelButton()->click();
         k.expectClosed();
     }},
    {"a Write that ran",
     [](const Walk& k) {
         k.program.tc.ui.allowAnyMessage();
         k.panel->writeButton()->click();
         k.program.tc.ui.allowAnyMessage(false);
         k.expectClosed();
     }},
};

TEST(PageWriteOpen, EverySetUpOpensThePanelAsItDidTheFirstTimeHoweverItWasLeft) {
    Program program;
    int setUps = 0;
    std::set<std::string> reopenedOverTheOpenPanel;
    program.forEveryWindow([&](const apptest::WindowCase& c, core::ToolWindow* w) {
        auto* panel = w->findChild<PageWritePanel*>(QStringLiteral("fraPageWrite"));
        if (!panel) return;
        setUps += apptest::forEverySetUpOnItsPage(w, [&](QAbstractButton* setUp) {
            const Walk k{program, w, panel, setUp};
            k.clickSetUp();
            const std::vector<std::string> first = lookOf(w, panel);
            ASSERT_TRUE(panel->isVisibleTo(w)) << "the set-up opened no panel";
            EXPECT_EQ(panel->fillBox()->displayText(), widgets::kEmptyFill);
            // The user types the first byte at once.
            EXPECT_EQ(first.back(), "focus PWData_0 at 0");
            for (const Way& way : kWays) {
                SCOPED_TRACE(way.name);
                typeIntoPanel(panel);
                ASSERT_NE(lookOf(w, panel), first) << "the bytes typed changed nothing";
                way.leave(k);
                if (panel->isVisibleTo(w)) reopenedOverTheOpenPanel.insert(apptest::caseName(c));
                k.clickSetUp();
                const std::vector<std::string> again = lookOf(w, panel);
                EXPECT_TRUE(again == first) << differences(first, again);
            }
            panel->cancelButton()->click();
        });
    });
    EXPECT_EQ(setUps, apptest::kWriteSetUps);
    // Only the ISO14443-B window gives its commands back over a panel left open.
    EXPECT_EQ(reopenedOverTheOpenPanel,
              (std::set<std::string>{"SOLA_A", "SOLA_B", "SOLA_C", "SOLT_A", "SOLX_A"}));
}

}  // namespace
