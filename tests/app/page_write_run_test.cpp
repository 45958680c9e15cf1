// The page-write panel of every tag window during a write run: the run lets events run
// between its exchanges, so a second Write, or a byte typed into a row, would land in the
// middle of it. The rows and the Write button are off for the whole run, the hourglass
// says the program works, and both are back at the next set-up. The window's other command
// buttons are off too, but for the few its run leaves usable on purpose.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <string>
#include <string_view>
#include <vector>

#include "core/command_controls.hpp"
#include "core/run_guard.hpp"
#include "core/ui.hpp"
#include "every_window.hpp"
#include "widgets/hex_entry_box.hpp"
#include "widgets/page_write_panel.hpp"

namespace {

using core::WindowKind;

// What the panel let the user do at one moment of the run.
struct Moment {
    bool busy = false;  // the hourglass is shown
    bool writeEnabled = false;
    int rowsShown = 0;
    int rowsEnabled = 0;
    QStringList othersEnabled;  // buttons outside the panel a click could still start
};

Moment momentOf(const QWidget& window, const widgets::PageWritePanel& panel, const core::Ui& ui,
                const QStringList& leftAlone) {
    Moment m;
    for (const QPushButton* b : window.findChildren<QPushButton*>()) {
        if (panel.isAncestorOf(b) || !b->isVisibleTo(&window) || !b->isEnabled()) continue;
        if (!leftAlone.contains(b->objectName())) m.othersEnabled << b->objectName();
    }
    m.busy = ui.isBusy();
    m.writeEnabled = panel.writeButton()->isEnabled();
    for (int i = 0; i < widgets::PageWritePanel::kRows; ++i) {
        const QLineEdit* r = panel.row(i);
        if (!r->isVisibleTo(&panel)) continue;
        ++m.rowsShown;
        if (r->isEnabled()) ++m.rowsEnabled;
    }
    return m;
}

struct Case {
    WindowKind kind;
    const char* product;
    const char* setup;  // the set-up button that opens the panel
    const char* from;
    const char* to;
    bool userModePage;  // the ISO15693 window writes from its User Mode page
    // The buttons the window's run leaves usable; every other one is off.
    QStringList leftAlone;
};
const Case kCases[] = {
    {WindowKind::Iso15693,
     "VEL-C",
     "cmdWriteSingleBlock",
     "00",
     "02",
     true,
     {"cmdAntiCollisionIso15693", "cmdStopCommand", "cmdSaveLog", "cmdClearLog"}},
    {WindowKind::Iso14443A,
     "ISO14443-A",
     "cmd_ISO14443A_Write",
     "05",
     "05",
     false,
     {"cmd_ISO14443A_TOPAZ_REQA", "cmd_ISO14443A_TOPAZ_RID", "cmd_ISO14443A_Anticol_Process",
      "cmdStopCommand"}},
    {WindowKind::Iso14443B,
     "SOLA-A",
     "cmd_ISO14443B_Write",
     "00",
     "02",
     false,
     {"cmd_ISO14443B_Anticollision", "cmdStopCommand"}},
};

// The window's panel opened by its set-up on the case's block range, a row typed.
widgets::PageWritePanel* openPanel(core::ToolWindow* w, const Case& c) {
    if (c.userModePage)
        w->findChild<QTabBar*>(QStringLiteral("tabStripchoice"))->setCurrentIndex(1);
    for (int i : {0, 1}) {
        auto* box = w->findChild<widgets::HexEntryBox*>(QStringLiteral("txtUserAddress_%1").arg(i));
        if (!box) return nullptr;
        box->setText(QLatin1String(i == 0 ? c.from : c.to));
        box->commit();
    }
    auto* panel = w->findChild<widgets::PageWritePanel*>(QStringLiteral("fraPageWrite"));
    w->findChild<QAbstractButton*>(QLatin1String(c.setup))->click();
    if (!panel || !panel->isVisibleTo(w)) return nullptr;
    panel->row(0)->setText(QStringLiteral("A1 B2 C3 D4 "));
    return panel;
}

TEST(PageWriteRun, TheRowsAndTheWriteButtonAreOffWhileAWriteRuns) {
    apptest::Program program;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.product);
        core::ToolWindow* w = program.open({c.kind, c.product});
        widgets::PageWritePanel* panel = w ? openPanel(w, c) : nullptr;
        ASSERT_NE(panel, nullptr);
        auto setUp = [&] {
            w->findChild<QAbstractButton*>(QLatin1String(c.setup))->click();
            ASSERT_TRUE(panel->isVisibleTo(w));
            panel->row(0)->setText(QStringLiteral("A1 B2 C3 D4 "));
        };
        setUp();
        auto now = [&] { return momentOf(*w, *panel, program.tc.ui, c.leftAlone); };
        const Moment opened = now();
        EXPECT_TRUE(opened.writeEnabled);
        EXPECT_GT(opened.rowsShown, 0);
        EXPECT_EQ(opened.rowsEnabled, opened.rowsShown);

        // Every pass of events the run lets through, as a click would meet it.
        std::vector<Moment> during;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (w->exclusiveRunActive()) during.push_back(now());
        });
        watch.start();
        panel->writeButton()->click();
        watch.stop();

        ASSERT_FALSE(during.empty()) << "the run let no events through";
        for (const Moment& m : during) {
            EXPECT_TRUE(m.busy);
            EXPECT_FALSE(m.writeEnabled);
            EXPECT_EQ(m.rowsShown, opened.rowsShown);
            EXPECT_EQ(m.rowsEnabled, 0);
            EXPECT_EQ(m.othersEnabled, QStringList());
        }
        EXPECT_FALSE(w->exclusiveRunActive());

        // The next write is set up on a panel the user can type into and send.
        setUp();
        const Moment again = now();
        EXPECT_FALSE(again.busy);
        EXPECT_TRUE(again.writeEnabled);
        EXPECT_EQ(again.rowsEnabled, again.rowsShown);
        EXPECT_EQ(again.othersEnabled, opened.othersEnabled);
        program.close(c.kind);
    }
}

// A Write click queued behind the window's close, or the program's, and delivered by the
// next pass of events of a run still under way: the window is gone for the user, so the
// write must not reach the tag.
TEST(PageWriteRun, AWriteClickArrivingAfterTheCloseSendsNothing) {
    apptest::Program program;
    for (const Case& c : kCases) {
        for (const bool quitting : {false, true}) {
            SCOPED_TRACE(std::string(c.product) + (quitting ? ", quitting" : ", closing"));
            core::ToolWindow* w = program.open({c.kind, c.product});
            widgets::PageWritePanel* panel = w ? openPanel(w, c) : nullptr;
            ASSERT_NE(panel, nullptr);
            int calls = 0;
            {
                core::RunScope pause(*w);
                ASSERT_TRUE(pause.started());
                QMetaObject::invokeMethod(panel->writeButton(), &QAbstractButton::click,
                                          Qt::QueuedConnection);
                if (quitting) {
                    core::setShutdownFlags(program.tc.values());
                    program.tc.ctx->setQuitting(true);
                } else {
                    program.close(c.kind);
                }
                program.watched.before = [&calls](reader::ReaderFunction, std::string_view) {
                    ++calls;
                };
                EXPECT_TRUE(pause.pumpEnds());
                program.watched.before = nullptr;
            }
            EXPECT_EQ(calls, 0);
            program.tc.ctx->setQuitting(false);
            program.tc.values().StopRequested = false;
            program.tc.ctx->windows().closeAll();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// A one-byte write reads its one row, whatever the product's page size: a page of eight
// bytes fills two rows at a block write's set-up, and the second, hidden under a
// one-byte panel, still holds them.
TEST(PageWriteRun, AOneByteWriteSendsItsOneByteWhateverThePageSize) {
    apptest::Program program;
    QByteArray file = program.productsFileContent();
    ASSERT_TRUE(file.contains("\"VEL-C\",2,4,1,1,"));
    program.useProductsFile(file.replace("\"VEL-C\",2,4,1,1,", "\"VEL-C\",2,8,1,1,"));
    core::ToolWindow* w = program.open({WindowKind::Iso15693, "VEL-C"});
    ASSERT_NE(w, nullptr);
    const struct {
        const char* setUp;
        const char* sent;
    } cases[] = {{"cmdWriteAFI", "022712"}, {"cmdWriteDSFID", "022912"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setUp);
        widgets::PageWritePanel* panel = openPanel(w, kCases[0]);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->row(1)->isVisibleTo(panel)) << "a page of one row";
        w->findChild<QAbstractButton*>(QStringLiteral("cmdCancelWriteTest"))->click();
        w->findChild<QAbstractButton*>(QLatin1String(c.setUp))->click();
        ASSERT_FALSE(panel->row(1)->isVisibleTo(panel));
        panel->row(0)->setText(QStringLiteral("12"));
        std::vector<std::string> sent;
        program.watched.before = [&sent](reader::ReaderFunction f, std::string_view request) {
            if (f == reader::ReaderFunction::SendReceive) sent.emplace_back(request);
        };
        panel->writeButton()->click();
        program.watched.before = nullptr;
        EXPECT_EQ(sent, std::vector<std::string>{c.sent});
    }
}

}  // namespace
