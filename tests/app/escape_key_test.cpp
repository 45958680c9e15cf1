// Escape closes what only shows and cancels what is being set up: the About box as its OK
// does, every write set-up's page-write panel as its Cancel does. Each is closed twice from
// the same start, once by a click on its button and once by Escape pressed where the
// window system sends it, wherever in it the keys stand: both must leave the program the
// same, the keys on the same control.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "every_view.hpp"
#include "keyboard.hpp"
#include "sending_buttons.hpp"
#include "shell/main_window.hpp"
#include "widgets/page_write_panel.hpp"

namespace {

using apptest::describe;

// What a close left: whether the frame still shows, where the keys are, and what the
// window they are in shows.
struct Outcome {
    bool shown = false;
    std::string focus;
    apptest::ShownState state;
    bool pendingWrite = false;
    bool autoLoop = false;

    bool operator==(const Outcome&) const = default;
};

// A frame that a button closes without acting: how it is brought up (its frame, shown),
// the button's name and the controls the keys may stand on in it when Escape is pressed.
struct Closable {
    std::string name;
    std::function<QWidget*()> bringUp;
    const char* button;
    std::vector<const char*> starts;
};

class EscapeKey : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(apptest::showActive(main, QSize(1024, 768))); }

    Outcome outcome(const QPointer<QWidget>& frame) {
        QCoreApplication::processEvents();
        Outcome o;
        o.shown = frame && frame->isVisible();
        QWidget* f = QApplication::focusWidget();
        core::ToolWindow* in = core::ToolWindow::of(f);
        o.focus =
            in ? in->windowTitle().toStdString() + ": " +
                     (f == in ? std::string("the window") : apptest::pathOf(in, f).toStdString())
               : describe(f);
        if (in) o.state = apptest::shownState(in);
        o.pendingWrite = p.tc.values().PageWritePending;
        o.autoLoop = p.tc.values().AutoLoopEnabled;
        return o;
    }

    // Closed from `start` by `close`, with the frame brought up afresh.
    Outcome closedFrom(const Closable& c, const char* start,
                       const std::function<void(QAbstractButton*)>& close) {
        QPointer<QWidget> frame = c.bringUp();
        if (!frame || !frame->isVisible()) {
            ADD_FAILURE() << c.name << " did not come up";
            return {};
        }
        auto* at = frame->findChild<QWidget*>(QLatin1String(start));
        auto* button = frame->findChild<QAbstractButton*>(QLatin1String(c.button));
        if (!at || !button) {
            ADD_FAILURE() << c.name << " has no " << start << " or " << c.button;
            return {};
        }
        at->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(QApplication::focusWidget(), at) << c.name << ": " << start << " took no focus";
        close(button);
        return outcome(frame);
    }

    // Escape from each start does what a click on the button does; the number of starts.
    int expectEscapeAsTheButton(const Closable& c) {
        int checked = 0;
        for (const char* start : c.starts) {
            SCOPED_TRACE(c.name + ", from " + start);
            QPointer<QWidget> frame = c.bringUp();
            auto* at = frame ? frame->findChild<QWidget*>(QLatin1String(start)) : nullptr;
            if (!at || !at->isVisible() || !at->isEnabled()) continue;
            const Outcome clicked = closedFrom(c, start, [](QAbstractButton* button) {
                QTest::mouseClick(button, Qt::LeftButton);
            });
            EXPECT_FALSE(clicked.shown) << c.button << " clicked left it shown";
            const Outcome escaped =
                closedFrom(c, start, [](QAbstractButton*) { apptest::pressKey(Qt::Key_Escape); });
            EXPECT_FALSE(escaped.shown) << "Escape left it shown";
            EXPECT_EQ(escaped.focus, clicked.focus);
            EXPECT_TRUE(escaped == clicked) << "Escape and " << c.button << " left it apart";
            ++checked;
        }
        return checked;
    }

    apptest::Program p;
    shell::MainWindow main{*p.tc.ctx};
};

TEST_F(EscapeKey, ClosesTheAboutBoxAsItsOk) {
    p.tc.ctx->windows().show(core::WindowKind::Console);
    const Closable about{"the About box",
                         [this] {
                             return p.open({core::WindowKind::About, {}});
                         },
                         "cmdOK",
                         {"cmdOK", "cmdSysInfo"}};
    EXPECT_EQ(expectEscapeAsTheButton(about), 2);
}

TEST_F(EscapeKey, CancelsEveryPageWritePanelAsItsCancel) {
    int setUps = 0;
    int starts = 0;
    p.forEveryWindow([&](core::ToolWindow* w) {
        auto* panel = w->findChild<widgets::PageWritePanel*>(QStringLiteral("fraPageWrite"));
        if (!panel) return;
        setUps += apptest::forEverySetUpOnItsPage(w, [&](QAbstractButton* setUp) {
            const Closable c{
                w->windowTitle().toStdString() + ", " + setUp->objectName().toStdString(),
                [setUp, panel] {
                    setUp->click();
                    return panel;
                },
                "cmdCancelWriteTest",
                {"PWData_0", "PWData_1", "mskFillPage", "cmdWriteUser"}};
            starts += expectEscapeAsTheButton(c);
            if (panel->isVisible()) panel->cancelButton()->click();
        });
    });
    EXPECT_EQ(setUps, apptest::kWriteSetUps);
    // The first row and the fill box at least of every panel.
    EXPECT_GE(starts, 2 * apptest::kWriteSetUps);
}

}  // namespace
