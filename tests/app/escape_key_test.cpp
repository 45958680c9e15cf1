// Escape closes what only shows and cancels what is being set up: the About box as its OK
// does, every write set-up's page-write panel as its Cancel does. Each is closed twice from
// the same start, once by a click on its button and once by Escape pressed where the
// window system sends it, wherever in its window the keys stand (in the panel, or on a
// control beside it that stays on while it is open): both must leave the program the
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
// the button's name and the controls the keys may stand on when Escape is pressed, found
// afresh in the frame each time it is up.
struct Closable {
    std::string name;
    std::function<QWidget*()> bringUp;
    const char* button;
    std::function<std::vector<QWidget*>(QWidget* frame)> starts;
};

// Every control of the frame's window the keys may stand on: shown, on and reached by Tab.
std::vector<QWidget*> everyInputOfItsWindow(QWidget* frame) {
    return apptest::inputsOf(core::ToolWindow::of(frame));
}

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

    // Closed from the `start`th start by `close`, with the frame brought up afresh.
    Outcome closedFrom(const Closable& c, std::size_t start,
                       const std::function<void(QAbstractButton*)>& close) {
        QPointer<QWidget> frame = c.bringUp();
        if (!frame || !frame->isVisible()) {
            ADD_FAILURE() << c.name << " did not come up";
            return {};
        }
        const std::vector<QWidget*> starts = c.starts(frame);
        auto* button = frame->findChild<QAbstractButton*>(QLatin1String(c.button));
        if (start >= starts.size() || !button) {
            ADD_FAILURE() << c.name << " has no start " << start << " or no " << c.button;
            return {};
        }
        QWidget* at = starts[start];
        at->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(QApplication::focusWidget(), at)
            << c.name << ": " << describe(at) << " took no focus";
        close(button);
        return outcome(frame);
    }

    // Escape from each start does what a click on the button does; the number of starts.
    int expectEscapeAsTheButton(const Closable& c) {
        std::vector<std::string> names;
        if (QWidget* frame = c.bringUp()) {
            for (QWidget* start : c.starts(frame)) names.push_back(describe(start));
        }
        for (std::size_t start = 0; start < names.size(); ++start) {
            SCOPED_TRACE(c.name + ", from " + names[start]);
            const Outcome clicked = closedFrom(c, start, [](QAbstractButton* button) {
                QTest::mouseClick(button, Qt::LeftButton);
            });
            EXPECT_FALSE(clicked.shown) << c.button << " clicked left it shown";
            const Outcome escaped =
                closedFrom(c, start, [](QAbstractButton*) { apptest::pressKey(Qt::Key_Escape); });
            EXPECT_FALSE(escaped.shown) << "Escape left it shown";
            EXPECT_EQ(escaped.focus, clicked.focus);
            EXPECT_TRUE(escaped == clicked) << "Escape and " << c.button << " left it apart";
        }
        return static_cast<int>(names.size());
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
                         [](QWidget* frame) {
                             return std::vector<QWidget*>{
                                 frame->findChild<QWidget*>(QStringLiteral("cmdOK")),
                                 frame->findChild<QWidget*>(QStringLiteral("cmdSysInfo"))};
                         }};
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
                "cmdCancelWriteTest", everyInputOfItsWindow};
            starts += expectEscapeAsTheButton(c);
            if (panel->isVisible()) panel->cancelButton()->click();
        });
    });
    EXPECT_EQ(setUps, apptest::kWriteSetUps);
    // The first row, the fill box and Cancel of every panel, and the log beside it.
    EXPECT_GE(starts, 4 * apptest::kWriteSetUps);
}

}  // namespace
