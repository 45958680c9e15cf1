// A box the program gives the focus is where the user types next, straight away: its caret
// stands before its first character. Qt leaves the caret after the text the box was last
// given, and there a masked box, which types over its places from the caret on, drops
// every key: the page-write panel's first row took none of the data typed into it until
// the user pressed Home.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRegularExpression>
#include <set>
#include <string>

#include "entry_keys.hpp"
#include "every_view.hpp"

namespace {

TEST(FocusedBox, EveryBoxTheProgramFocusesTakesTypingFromItsFirstCharacter) {
    apptest::Program program;
    const testsupport::ScriptedUi& ui = program.tc.ui;
    int focused = 0;
    std::set<QString> windows;
    apptest::forEveryViewOfEveryWindow(
        program,
        [&](const apptest::WindowCase&, core::ToolWindow* w, const QString&) {
            auto* box = qobject_cast<QLineEdit*>(w->focusWidget());
            if (!box || !box->isVisibleTo(w)) return;
            SCOPED_TRACE(box->objectName().toStdString());
            ++focused;
            windows.insert(w->objectName());
            EXPECT_EQ(box->cursorPosition(), 0)
                << "in \"" << box->displayText().toStdString() << "\"";
            EXPECT_FALSE(box->hasSelectedText());
            if (box->inputMask().isEmpty()) return;
            // A digit in each place of the masked box: they replace its bytes from the
            // first on, and a key more finds no place and is refused with the beep.
            const int beeps = ui.beeps();
            QString typed = box->displayText();
            typed.replace(QRegularExpression(QStringLiteral("[^ ]")), QStringLiteral("1"));
            testsupport::typeKeys(box, QString(typed).remove(QLatin1Char(' ')));
            EXPECT_EQ(box->displayText(), typed);
            EXPECT_EQ(ui.beeps(), beeps);
            testsupport::typeKeys(box, QStringLiteral("2"));
            EXPECT_EQ(box->displayText(), typed);
            EXPECT_EQ(ui.beeps(), beeps + 1) << "a key the full box refused was not heard";
        },
        apptest::forEveryActionView);
    // Every write set-up of the three tag windows focuses its panel's first row: the
    // ISO15693 products' five to eight, two in either mode of the ISO14443-A window, one
    // for each memory-tag product of the ISO14443-B window.
    EXPECT_EQ(windows, (std::set<QString>{QStringLiteral("frmTQ73RN_ISO15693_UI"),
                                          QStringLiteral("frmTQ73RN_ISO14443A_UI"),
                                          QStringLiteral("frmTQ73RN_ISO14443B_UI")}));
    EXPECT_GE(focused, apptest::kWriteSetUps);
}

}  // namespace
