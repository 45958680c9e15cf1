// Objects that Qt tells of their children's ends: the window area hears of its frames (the
// one made active, the state of each, the keys handed on as one hides), a tool window hears
// of the keys moving off its controls. While such an object is destroyed, its own part is
// gone before its children go, and Qt tells it of their ends all the same: nothing of it may
// run then. Each test makes those tidings arrive at that very moment, for every tool window
// of the program. What would run on the half-destroyed object (a call of its class on an
// object no longer of it, a member read after its end) is what the sanitizer build stops
// at; every build checks that the moment was reached and, where a test can tell the
// object's own handlers from Qt's, that none of them is left to run.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPointer>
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

// Whether `signal` of `sender` still reaches `receiver`, through any slot or handler of it:
// what the sanitizer build stops at as it runs, every build sees here. The check ends what it
// finds.
bool stillReaches(const QObject* sender, const QMetaMethod& signal, const QObject* receiver) {
    return QObject::disconnect(sender, signal, receiver, QMetaMethod());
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
            const QList<QMdiSubWindow*> all = area->subWindowList();
            ASSERT_GE(all.size(), 2);
            QWidget* first = all.front();
            // The frames still whole when the first goes: a pointer to the first would be
            // converted to a frame it no longer is.
            std::vector<QPointer<QMdiSubWindow>> frames(all.begin() + 1, all.end());
            shell::WindowArea* going = area;
            // Taken while the area is whole: a half-destroyed one is no area to convert.
            QObject* goingObject = going;
            WhileDestroyed moment(going, shell::WindowArea::staticMetaObject, first, [&] {
                for (const QPointer<QMdiSubWindow>& f : frames) {
                    if (!f) continue;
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

// A tool window goes, alone or with its frame, while the keys are on one of its controls: the
// keys leave the control as it goes, and the window hears nothing of it.
TEST_F(Desktop, AToolWindowHearsNothingOfTheKeysOnceItIsGoing) {
    for (const auto& k : kKinds) {
        for (const bool withFrame : {true, false}) {
            SCOPED_TRACE(std::string(k.name) + (withFrame ? ", with its frame" : ", alone"));
            core::ToolWindow* w = openInFront(k.kind, false);
            ASSERT_NE(w, nullptr);
            QWidget* frame = w->outerFrame();
            ASSERT_NE(frame, nullptr);
            const QObjectList children = w->children();
            ASSERT_FALSE(children.isEmpty());
            // Taken while the window is whole.
            QObject* going = w;
            WhileDestroyed moment(w, *w->metaObject(), children.front(), [going] {
                keysGoNowhere();
                EXPECT_FALSE(stillReaches(
                    qApp, QMetaMethod::fromSignal(&QApplication::focusChanged), going));
            });
            if (!withFrame) delete w;
            // The frame a window leaves empty goes too.
            delete frame;
            EXPECT_TRUE(moment.reached());
            EXPECT_EQ(t.ctx->windows().find(k.kind), nullptr);
            t.ctx->windows().closeAll();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

}  // namespace
