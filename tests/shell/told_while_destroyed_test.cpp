// Objects that Qt tells of their children's ends: the window area hears of its frames (the
// one made active, the state of each, the keys handed on as one hides), a frame and a tool
// window hear of the keys moving off their controls. While such an object is destroyed, its
// own part is gone before its children go, and Qt tells it of their ends all the same:
// nothing of it may run then. Each test makes those tidings arrive at that very moment, for
// every tool window of the program. What would run on the half-destroyed object (a call of
// its class on an object no longer of it, a member read after its end) is what the
// sanitizer build stops at; every build checks that the moment was reached.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPointer>
#include <QScrollArea>
#include <functional>
#include <memory>
#include <vector>

#include "app/windows.hpp"
#include "core/tool_window.hpp"
#include "core/window_kind.hpp"
#include "shell/window_area.hpp"
#include "test_context.hpp"

namespace {

using core::WindowKind;

// Every tool window the program opens from its menus (the start-up detection closes itself).
const struct {
    WindowKind kind;
    const char* name;
} kKinds[] = {
    {WindowKind::Console, "console"},
    {WindowKind::BoardTools, "board tools"},
    {WindowKind::Iso15693, "ISO15693"},
    {WindowKind::Iso14443A, "ISO14443-A"},
    {WindowKind::Iso14443B, "ISO14443-B"},
    {WindowKind::Iso18092, "ISO18092"},
    {WindowKind::TagDetection, "tag detection"},
    {WindowKind::AutoDetect, "auto detection"},
    {WindowKind::Script, "script"},
    {WindowKind::ScriptHelp, "script help"},
    {WindowKind::About, "About box"},
};

// Emits `signal` of `sender` as Qt emits it, through the sender's class's own table: a
// call of the signal function itself would be a call of that class on an object that may
// no longer be of it.
template <class Signal>
void emitAs(QObject* sender, const QMetaObject& of, Signal signal, void** argv) {
    const int index = QMetaMethod::fromSignal(signal).methodIndex() - of.methodOffset();
    QMetaObject::activate(sender, &of, index, argv);
}

// What the keys leaving a control as it goes tell everyone: the focus moved from it to none.
void keysGoNowhere() {
    QWidget* none = nullptr;
    void* argv[] = {nullptr, &none, &none};
    emitAs(qApp, QApplication::staticMetaObject, &QApplication::focusChanged, argv);
}

// Runs `tidings` once `object` is half destroyed: when the first of `children` goes,
// which its destruction deletes after its own part has ended. Records whether it ran so.
class WhileDestroyed {
  public:
    WhileDestroyed(QObject* object, const QMetaObject& whole, QObject* child,
                   std::function<void()> tidings)
        : object_(object), whole_(whole), tidings_(std::move(tidings)) {
        QObject::connect(child, &QObject::destroyed, [this] {
            // No longer of its class, not yet gone.
            reached_ = object_->metaObject() != &whole_;
            if (reached_) tidings_();
        });
    }
    bool reached() const { return reached_; }

  private:
    QObject* object_;
    const QMetaObject& whole_;
    std::function<void()> tidings_;
    bool reached_ = false;
};

// A main window whose area holds the program's tool windows, as the program's own does.
class Desktop : public ::testing::Test {
  protected:
    Desktop() {
        t.scripted.setHealthyDefaults();
        app::registerAllWindows(t.ctx->windows());
        main = std::make_unique<QMainWindow>();
        // A maximised frame puts its buttons in the bar.
        main->menuBar()->addMenu(QStringLiteral("&File"));
        area = new shell::WindowArea;
        main->setCentralWidget(area);
        t.ctx->windows().setHost([this](core::ToolWindow* w) {
            if (area) area->addToolWindow(w);
        });
        main->resize(1400, 1000);
        main->show();
        main->activateWindow();
    }
    ~Desktop() override {
        t.ctx->windows().setHost({});
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The window of `kind` open, with another beside it, its frame in front (maximised when
    // asked) and the keys on its first input.
    core::ToolWindow* openInFront(WindowKind kind, bool maximised) {
        t.ctx->windows().show(kind == WindowKind::Console ? WindowKind::BoardTools
                                                          : WindowKind::Console);
        core::ToolWindow* w = t.ctx->windows().show(kind);
        if (!w) return nullptr;
        auto* frame = qobject_cast<QMdiSubWindow*>(w->outerFrame());
        if (!frame) return nullptr;
        area->setActiveSubWindow(frame);
        if (maximised) frame->showMaximized();
        w->focusFirstInput();
        QCoreApplication::processEvents();
        return w;
    }

    testsupport::TestContext t;
    std::unique_ptr<QMainWindow> main;
    QPointer<shell::WindowArea> area;
};

// The area goes while its main window stays, a frame in front, maximised or not: as its
// frames go, each is told to hide, the state of the active one changes and another is made
// active, and none of it reaches the area.
TEST_F(Desktop, TheAreaHearsNothingOfItsFramesOnceItIsGoing) {
    for (const auto& k : kKinds) {
        for (const bool maximised : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (maximised ? ", maximised" : ""));
            core::ToolWindow* w = openInFront(k.kind, maximised);
            ASSERT_NE(w, nullptr);
            std::vector<QPointer<QMdiSubWindow>> frames;
            for (QMdiSubWindow* f : area->subWindowList()) frames.emplace_back(f);
            ASSERT_GE(frames.size(), 2U);
            QWidget* first = frames.front();
            shell::WindowArea* going = area;
            // Taken while the area is whole: a half-destroyed one is no area to convert.
            QObject* goingObject = going;
            WhileDestroyed moment(going, shell::WindowArea::staticMetaObject, first, [&] {
                for (const QPointer<QMdiSubWindow>& f : frames) {
                    if (!f || f == first) continue;
                    QMdiSubWindow* frame = f;
                    void* activated[] = {nullptr, &frame};
                    emitAs(goingObject, QMdiArea::staticMetaObject, &QMdiArea::subWindowActivated,
                           activated);
                    Qt::WindowStates before = Qt::WindowActive;
                    Qt::WindowStates after = Qt::WindowNoState;
                    void* state[] = {nullptr, &before, &after};
                    emitAs(frame, QMdiSubWindow::staticMetaObject,
                           &QMdiSubWindow::windowStateChanged, state);
                    frame->hide();
                }
                keysGoNowhere();
            });
            delete going;
            EXPECT_TRUE(moment.reached());
            // The next round has an area again.
            area = new shell::WindowArea;
            main->setCentralWidget(area);
            t.ctx->windows().closeAll();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// A frame, or the tool window in it, goes while the keys are on one of its controls: the
// keys leave the control as it goes, and neither hears of it.
TEST_F(Desktop, AFrameAndItsWindowHearNothingOfTheKeysOnceTheyAreGoing) {
    for (const auto& k : kKinds) {
        for (const bool wholeFrame : {true, false}) {
            SCOPED_TRACE(std::string(k.name) + (wholeFrame ? ": its frame" : ": the window"));
            core::ToolWindow* w = openInFront(k.kind, false);
            ASSERT_NE(w, nullptr);
            QWidget* frame = w->outerFrame();
            ASSERT_NE(frame, nullptr);
            std::unique_ptr<WhileDestroyed> moment;
            if (wholeFrame) {
                moment = std::make_unique<WhileDestroyed>(
                    frame, *frame->metaObject(), qobject_cast<QMdiSubWindow*>(frame)->widget(),
                    keysGoNowhere);
                delete frame;
            } else {
                const QObjectList children = w->children();
                ASSERT_FALSE(children.isEmpty());
                moment = std::make_unique<WhileDestroyed>(w, *w->metaObject(), children.front(),
                                                          keysGoNowhere);
                delete w;
                // The frame it leaves empty goes too.
                delete frame;
            }
            EXPECT_TRUE(moment->reached());
            EXPECT_EQ(t.ctx->windows().find(k.kind), nullptr);
            t.ctx->windows().closeAll();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

}  // namespace
