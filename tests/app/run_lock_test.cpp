// While a run holds a window's command controls off (a block read, a loop, a probe), the
// other buttons of the window that talk to the board are off too, and a click on one left
// on sends nothing: its exchange would land between two of the run's own, in the middle
// of a read or a pass. The click can only come while the run lets events run, so the
// window is looked at and clicked there, on every button the user could click then.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "run_pause.hpp"
#include "screen_unpainted.hpp"
#include "sending_buttons.hpp"

namespace {

using apptest::SendingButton;
using apptest::WindowCase;

// Buttons that the window leaves usable during its runs on purpose: their exchanges run
// inside the run's pause.
struct OnPurpose {
    core::WindowKind kind;
    const char* button;
    const char* reason;
};
const OnPurpose kOnPurpose[] = {
    {core::WindowKind::Iso15693, "cmdAntiCollisionIso15693",
     "clicked during a loop of the inventory page it runs inside that loop"},
    {core::WindowKind::Iso14443A, "cmd_ISO14443A_Anticol_Process",
     "not on the window's command list: it runs inside a read's pause"},
    {core::WindowKind::Iso14443A, "cmd_ISO14443A_TOPAZ_REQA",
     "not on the window's command list: it runs inside a read's pause"},
    {core::WindowKind::Iso14443A, "cmd_ISO14443A_TOPAZ_RID",
     "not on the window's command list: it runs inside a read's pause"},
    {core::WindowKind::Iso14443B, "cmd_ISO14443B_Anticollision",
     "not on the window's command list: its whole pass runs inside a read's pause"},
};

// Buttons the window leaves on during some runs on purpose, though a click on them then
// does nothing.
const OnPurpose kLeftOn[] = {
    {core::WindowKind::AutoDetect, "cmdISO15693_AntiCollision",
     "a probe button switches no control; the other probes refuse a click during its probe"},
    {core::WindowKind::AutoDetect, "cmdISO14443A_AntiCollision", "as above"},
    {core::WindowKind::AutoDetect, "cmdISO14443B_AntiCollision", "as above"},
    {core::WindowKind::AutoDetect, "cmdFelica_AntiCollision", "as above"},
    {core::WindowKind::AutoDetect, "cmd_Auto_Detection_Process", "as above"},
};

// Clicks `s` on a fresh window and, at the first pass of events of its run while the
// run holds the window, calls `atPause` with the window once. Whether the run paused.
template <class AtPause>
bool clickWithPause(apptest::Program& p, const WindowCase& c, const SendingButton& s,
                    AtPause atPause) {
    core::ToolWindow* w = apptest::freshWindow(p, c, s.view);
    QAbstractButton* b = w ? apptest::buttonOf(w, s) : nullptr;
    if (!b) {
        ADD_FAILURE() << "no " << s.where();
        return false;
    }
    const bool paused = apptest::atFirstPause(
        w, [b] { b->click(); }, [&] { atPause(w, b); });
    apptest::closeEveryWindow(p);
    return paused;
}

// The fewest buttons of a window of each kind (the fewest of its products) whose run
// lets events run while it holds the window.
int leastPausingRuns(const WindowCase& c) {
    using K = core::WindowKind;
    switch (c.kind) {
        case K::Iso15693:
            return 12;
        case K::AutoDetect:
            return 5;
        case K::TagDetection:
            return 2;
        case K::Iso14443A:
        case K::Script:
            return 1;
        case K::Iso14443B:
            // The generic card's layout has no memory view.
            return c.product == QLatin1String("ISO14443-B") ? 0 : 1;
        default:
            return 0;
    }
}

class RunLock : public ::testing::TestWithParam<WindowCase> {
  protected:
    // No test here looks at what the windows draw.
    testsupport::ScreenUnpainted unpainted;
};

TEST_P(RunLock, TheOtherSendingButtonsAreOffDuringARunAndAClickOnOneSendsNothing) {
    const WindowCase& c = GetParam();
    apptest::Program p;
    const std::vector<SendingButton> sending = apptest::sendingButtons(p, c);
    int runs = 0;
    for (const SendingButton& s : sending) {
        // The sending buttons the user could click during the run of `s`.
        std::vector<int> clickable;
        runs += clickWithPause(p, c, s, [&](core::ToolWindow* w, QAbstractButton* b) {
            const QList<QAbstractButton*> buttons = apptest::buttonsOf(w);
            for (const SendingButton& other : sending) {
                QAbstractButton* o = buttons.value(other.index);
                // A button of a view whose panel is raised stands elsewhere in the list.
                if (o && o->objectName() != other.name) continue;
                if (o && o != b && apptest::clickable(w, o) &&
                    std::find(clickable.begin(), clickable.end(), other.index) == clickable.end())
                    clickable.push_back(other.index);
            }
        });
        for (int index : clickable) {
            QString name;
            int calls = 0;
            clickWithPause(p, c, s, [&](core::ToolWindow* w, QAbstractButton*) {
                QAbstractButton* o = apptest::buttonsOf(w).value(index);
                name = o->objectName();
                p.watched.before = [&calls](reader::ReaderFunction, std::string_view) { ++calls; };
                o->click();
                p.watched.before = nullptr;
            });
            if (apptest::namesButton(kOnPurpose, c.kind, name)) continue;
            EXPECT_TRUE(apptest::namesButton(kLeftOn, c.kind, name))
                << name.toStdString() << " is on during the run of " << s.where();
            EXPECT_EQ(calls, 0) << name.toStdString() << " clicked during the run of " << s.where();
        }
    }
    EXPECT_GE(runs, leastPausingRuns(c));
}

// The address boxes give a read or a write its range, and the run shows what it did at
// the range it took: typing into them while the run holds the window would leave the
// boxes naming a range the view does not show. They take no typing until the run ends.
TEST_P(RunLock, TheAddressBoxesTakeNoTypingWhileARunHoldsTheWindow) {
    const WindowCase& c = GetParam();
    apptest::Program p;
    int looked = 0;
    for (const SendingButton& s : apptest::sendingButtons(p, c)) {
        clickWithPause(p, c, s, [&](core::ToolWindow* w, QAbstractButton*) {
            for (QLineEdit* box : w->findChildren<QLineEdit*>()) {
                if (!box->objectName().startsWith(QLatin1String("txtUserAddress")) ||
                    !box->isVisibleTo(w))
                    continue;
                ++looked;
                EXPECT_TRUE(box->isReadOnly() || !box->isEnabled())
                    << box->objectName().toStdString() << " takes typing during the run of "
                    << s.where();
            }
        });
    }
    const bool readsMemory = c.kind == core::WindowKind::Iso15693 ||
                             c.kind == core::WindowKind::Iso14443A ||
                             (c.kind == core::WindowKind::Iso14443B && leastPausingRuns(c) > 0);
    if (readsMemory) {
        EXPECT_GT(looked, 0);
    }
}

// Posts a press and a release on `b`, as the window system queues a click the user makes
// while a handler holds the program: delivered at the next pass of events.
void postClick(QAbstractButton* b) {
    const QPointF at = QRectF(b->rect()).center();
    const QPointF global = b->mapToGlobal(at);
    QCoreApplication::postEvent(b, new QMouseEvent(QEvent::MouseButtonPress, at, global,
                                                   Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(b, new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

std::vector<std::string> callTexts(const std::vector<apptest::Click::Call>& calls) {
    std::vector<std::string> texts;
    for (const apptest::Click::Call& call : calls)
        texts.push_back(std::string(reader::exportedName(call.function)) + " " + call.request);
    return texts;
}

// A run that holds its window (its controls off, a nested start refused) lets events run
// before it gives the window back: a second click of a double click, queued during the
// board exchange, is delivered there and dropped. A run that gave the window back without
// a pass would have that click come after it, when its button is on again, and send the
// command a second time (a double click on a lock, a kill or a write). A run that holds
// nothing (the console's Send, a single frame) takes a second click as a second command.
TEST_P(RunLock, ARunThatHoldsItsWindowLetsEventsRunAndDropsAClickQueuedOnItsButton) {
    const WindowCase& c = GetParam();
    apptest::Program p;
    int holding = 0;
    for (const SendingButton& s : apptest::sendingButtons(p, c)) {
        SCOPED_TRACE(s.where());
        core::ToolWindow* w = apptest::freshWindow(p, c, s.view);
        ASSERT_NE(w, nullptr);
        QPointer<QAbstractButton> b = apptest::buttonOf(w, s);
        ASSERT_FALSE(b.isNull());
        bool holds = false;
        std::vector<std::string> calls;
        p.watched.watch = [&](reader::ReaderFunction f, std::string_view request) {
            if (calls.empty() && b) {
                holds = w->exclusiveRunActive();
                postClick(b);
            }
            calls.push_back(std::string(reader::exportedName(f)) + " " + std::string(request));
        };
        const bool paused = apptest::atFirstPause(
            w, [&] { b->click(); }, [] {});
        // What is still queued once the run is over.
        QCoreApplication::processEvents();
        p.watched.watch = nullptr;
        if (holds) {
            ++holding;
            EXPECT_TRUE(paused) << "the run held the window and let no events run";
            EXPECT_EQ(calls, callTexts(s.normal.calls)) << "a click queued during the run sent";
        }
        apptest::closeEveryWindow(p);
    }
    EXPECT_GE(holding, leastPausingRuns(c));
}

// Each window's command controls, the list its runs switch off as one ("name n-m" stands
// for name_n .. name_m). A frame on it greys its title with its buttons.
struct LockList {
    core::WindowKind kind;
    const char* controls;
};
const LockList kLockLists[] = {
    {core::WindowKind::Iso15693,
     "tabStripchoice FraDataRate frmWriteTime cmdInventory cmdStayQuiet cmdSelect cmdResetToReady "
     "cmdInitiate cmdFastInitiate cmdInventoryInitiated cmdFastInventoryInitiated "
     "FraInventoryParameters FraInventoryOptions cmd_ISO15693_SendFrame cmdGetSystemInfo "
     "optExtensionFlag 0-1 txt_ISO15693_AnyFrame cmdReadUser cmdFastReadSingleBlock "
     "cmdReadMultipleBlock cmdFastReadMultipleBlock cboPageSize txtUserAddress 0-1 "
     "cmdWriteSingleBlock FraAFI cmdWriteAFI cmdLockAFI FraDSFID cmdWriteDSFID cmdLockDSFID "
     "FraKill cmdKill cmdWriteKill cmdLockKill cmdLockBlock cmdGetMultipleBlockSecurityStatus "
     "chkLockBits FraPasswordRF cmdWriteSectorPassword cmdLockSectorPassword "
     "cmdPresentSectorPassword OptPasswordNumber 0-2"},
    {core::WindowKind::Iso14443A,
     "cmd_ISO14443A_Read cmd_ISO14443A_Write cmd_ISO14443A_Write_compatibility "
     "cmd_ISO14443A_TOPAZ_Write_E cmd_ISO14443A_TOPAZ_Write_NE cmd_ISO14443A_Anticol 0-2 "
     "cmd_ISO14443A_Select 0-2 cmd_ISO14443A_REQA cmd_ISO14443A_WUPA cmd_ISO14443A_HALT "
     "cmd_ISO14443A_SendFrame txtUID_cmdSelect txtUserAddress 0-1 txt_ISO14443A_AnyFrame "
     "cmdSaveLog cmdClearLog"},
    {core::WindowKind::Iso14443B,
     "cmd_ISO14443B_Initiate cmd_ISO14443B_Select cmd_ISO14443B_ResetToInventory "
     "cmd_ISO14443B_SlotMarker cmd_ISO14443B_Pcall16 cmd_ISO14443B_Completion "
     "cmd_ISO14443B_GetUID txt_ISO14443B_ChipID txt_ISO14443B_SN 0-3 txt_ISO14443B_UID "
     "cmd_ISO14443B_Read cmd_ISO14443B_Write txtUserAddress 0-1 cmd_ISO14443B_SendFrame "
     "txt_ISO14443B_AnyFrame cmdSaveLog cmdClearLog"},
    {core::WindowKind::AutoDetect,
     "cmdISO15693_AntiCollision cmdISO14443B_AntiCollision cmdISO14443A_AntiCollision "
     "cmdFelica_AntiCollision cmd_Auto_Detection_Process FraOptLoop chkTagDetSelectProtocols 0-4 "
     "cmdSaveLog cmdClearLog"},
    {core::WindowKind::TagDetection,
     "cmd_TagDetection_calibration cmd_TagDetection_Detection cmdISO14443B_AntiCollision "
     "cmdISO15693_AntiCollision"},
    {core::WindowKind::Script, "cmdScriptLoad cmdScriptSave cmdLaunchScript"},
};

QStringList lockListOf(core::WindowKind kind) {
    QStringList names;
    for (const LockList& l : kLockLists) {
        if (l.kind != kind) continue;
        const QStringList words = QString::fromLatin1(l.controls).split(QLatin1Char(' '));
        for (const QString& word : words) {
            if (!word.front().isDigit()) {
                names << word;
                continue;
            }
            const QString base = names.takeLast();
            for (int i = word.section(QLatin1Char('-'), 0, 0).toInt();
                 i <= word.section(QLatin1Char('-'), 1, 1).toInt(); ++i)
                names << base + QLatin1Char('_') + QString::number(i);
        }
    }
    return names;
}

// Every run that switches its own button off switches the whole list off with it: a
// control left on of the list is one the user could change under the run.
TEST_P(RunLock, ARunThatLocksItsWindowSwitchesTheWholeListOff) {
    const WindowCase& c = GetParam();
    const QStringList list = lockListOf(c.kind);
    if (list.isEmpty()) GTEST_SKIP() << "this window switches no list";
    apptest::Program p;
    int locking = 0;
    for (const SendingButton& s : apptest::sendingButtons(p, c)) {
        clickWithPause(p, c, s, [&](core::ToolWindow* w, QAbstractButton* b) {
            if (b->isEnabled() || !list.contains(b->objectName())) return;
            ++locking;
            for (const QString& name : list) {
                const QList<QWidget*> found = w->findChildren<QWidget*>(name);
                EXPECT_FALSE(found.isEmpty()) << "no " << name.toStdString();
                for (QWidget* control : found)
                    EXPECT_FALSE(control->isEnabled())
                        << name.toStdString() << " is on during the run of " << s.where();
            }
        });
    }
    if (leastPausingRuns(c) > 0) {
        EXPECT_GT(locking, 0) << "no run switched the list off";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, RunLock, ::testing::ValuesIn(apptest::builtWindows()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return apptest::caseName(info.param);
                         });

}  // namespace
