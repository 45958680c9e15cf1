// A keyboard user ticks a loop's box, goes back to its button and starts the loop with Space.
// The keys must then stand on the box, where the next Space ends the loop, and a screen reader
// must be told so, once, of the box: not of the window the run passed them through on its way,
// and not behind what the run's controls announced as they went off. Once the loop is over the
// keys are back on the button pressed. The ISO14443-B and ISO18092 loops leave their window's
// controls on (a command clicked in a pause makes one pass there); the ISO15693 inventory
// switches them off.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <string>
#include <vector>

#include "core/announcement_pace.hpp"
#include "keyboard.hpp"
#include "loop_bound.hpp"
#include "run_pause.hpp"
#include "screen_unpainted.hpp"
#include "sending_buttons.hpp"
#include "shell/main_window.hpp"

namespace {

using apptest::describe;
using apptest::pressKey;
using apptest::WindowCase;

struct LoopCase {
    const char* name;
    WindowCase window;
    const char* button;
    const char* box;
};

const LoopCase kLoops[] = {
    {"memory tags' anticollision",
     {core::WindowKind::Iso14443B, QStringLiteral("SOLA-A")},
     "cmd_ISO14443B_Anticollision",
     "chkAnticollisionLoop"},
    {"REQB",
     {core::WindowKind::Iso14443B, QStringLiteral("ISO14443-B")},
     "cmd_ISO14443B_ReqB",
     "chkReqBWupBLoop"},
    {"WUPB",
     {core::WindowKind::Iso14443B, QStringLiteral("ISO14443-B")},
     "cmd_ISO14443B_WupB",
     "chkReqBWupBLoop"},
    {"REQC", {core::WindowKind::Iso18092, QString()}, "cmd_ISO18092_ReqC", "chkReqCLoop"},
    {"ISO15693 inventory",
     {core::WindowKind::Iso15693, QStringLiteral("VEL-C")},
     "cmdInventory",
     "chkLoop"},
};

// The objects the platform's bridge was told took the keys, in order.
std::vector<const QObject*>* focusHeard = nullptr;
void hearFocus(QAccessibleEvent* event) {
    if (focusHeard && event->type() == QAccessible::Focus) focusHeard->push_back(event->object());
}

std::string names(const std::vector<const QObject*>& objects) {
    std::string s;
    for (const QObject* o : objects) s += (o ? o->objectName().toStdString() : "-") + " ";
    return s;
}

// While it lives, the test hears what the program passes on to the platform of where the keys
// went. Qt tells it only where a platform listens, which the tests' platform does not: the
// focus is told here as Qt tells it, of the control that takes the keys and of the control
// that gives them up to none.
class Listening {
  public:
    explicit Listening(std::vector<const QObject*>& heard) {
        focusHeard = &heard;
        previous_ = core::setAnnouncementSink(hearFocus);
        told_ = QObject::connect(qApp, &QApplication::focusChanged, [](QWidget* old, QWidget* now) {
            if (QWidget* told = now ? now : old) {
                QAccessibleEvent focus(told, QAccessible::Focus);
                core::announce(&focus);
            }
        });
    }
    ~Listening() {
        QObject::disconnect(told_);
        core::passHeldAnnouncements();
        core::setAnnouncementSink(previous_);
        focusHeard = nullptr;
    }
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;

  private:
    core::AnnouncementSink previous_ = nullptr;
    QMetaObject::Connection told_;
};

TEST(LoopKeys, SpaceStartsALoopWithTheKeysHeardOnItsBoxWhereTheNextSpaceEndsIt) {
    // Looks at the focus and what is announced, and reads no pixel.
    testsupport::ScreenUnpainted unpainted;
    for (const LoopCase& c : kLoops) {
        SCOPED_TRACE(c.name);
        apptest::Program p;
        shell::MainWindow main{*p.tc.ctx};
        ASSERT_TRUE(apptest::showActive(main, QSize(1024, 768)));
        core::ToolWindow* w = p.open(c.window);
        ASSERT_NE(w, nullptr);
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w->outerFrame()))
            main.area()->setActiveSubWindow(frame);
        auto* button = w->findChild<QAbstractButton*>(QLatin1String(c.button));
        auto* box = w->findChild<QAbstractButton*>(QLatin1String(c.box));
        ASSERT_TRUE(button && box);
        // The page that holds the button, where the window has pages.
        if (auto* pages = w->findChild<QTabWidget*>()) {
            for (int i = 0; i < pages->count(); ++i) {
                if (pages->widget(i)->isAncestorOf(button)) pages->setCurrentIndex(i);
            }
        }
        box->setFocus(Qt::TabFocusReason);
        pressKey(Qt::Key_Space);
        ASSERT_TRUE(box->isChecked());
        button->setFocus(Qt::BacktabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), button);

        std::vector<const QObject*> heard;
        Listening listening(heard);
        const QWidget* keysDuring = nullptr;
        std::vector<const QObject*> heardDuring;
        // A loop that no key ends goes on until the bound ends it, and fails the test.
        testsupport::LoopBound bound(w, testsupport::LoopBound::kPumpLimit);
        apptest::eachPause(
            w, [] { pressKey(Qt::Key_Space); },
            [&](int pass) {
                // The first pause may come before the handler that started the loop is over.
                if (pass != 2) return;
                keysDuring = QApplication::focusWidget();
                heardDuring = heard;
                pressKey(Qt::Key_Space);
            });
        EXPECT_EQ(keysDuring, box) << "during the loop the keys were on " << describe(keysDuring);
        EXPECT_EQ(heardDuring, std::vector<const QObject*>{box})
            << "a screen reader was told the keys went to " << names(heardDuring);
        EXPECT_FALSE(bound.tripped()) << "the Space on the box did not end the loop";
        EXPECT_FALSE(box->isChecked());
        EXPECT_EQ(QApplication::focusWidget(), button)
            << "after the loop the keys are on " << describe(QApplication::focusWidget());
    }
}

}  // namespace
