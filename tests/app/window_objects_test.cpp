// Everything a window makes goes with it: each object made while a window opens is gone
// once the window has closed. One made without a parent outlives the window that made it,
// one for each opening, and nothing in the program would ever free it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <set>
#include <string>

#include "every_window.hpp"
#include "screen_unpainted.hpp"
#include "shell/main_window.hpp"

// Qt's own hooks for tools that follow objects (debuggers, inspectors): every object made
// and destroyed is told there.
extern quintptr qtHookData[];

namespace {

enum HookIndex { kAddQObject = 3, kRemoveQObject = 4 };

std::set<QObject*>* made = nullptr;
void added(QObject* o) {
    if (made) made->insert(o);
}
void removed(QObject* o) {
    if (made) made->erase(o);
}

// Every object made while it lives, as long as it lives.
class ObjectsMade {
  public:
    ObjectsMade() : add_(qtHookData[kAddQObject]), remove_(qtHookData[kRemoveQObject]) {
        made = &objects;
        qtHookData[kAddQObject] = reinterpret_cast<quintptr>(&added);
        qtHookData[kRemoveQObject] = reinterpret_cast<quintptr>(&removed);
    }
    ~ObjectsMade() {
        qtHookData[kAddQObject] = add_;
        qtHookData[kRemoveQObject] = remove_;
        made = nullptr;
    }
    ObjectsMade(const ObjectsMade&) = delete;
    ObjectsMade& operator=(const ObjectsMade&) = delete;
    std::set<QObject*> objects;

  private:
    quintptr add_;
    quintptr remove_;
};

void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(WindowObjects, EveryObjectAWindowMakesGoesWithIt) {
    testsupport::ScreenUnpainted unpainted;
    apptest::Program p;
    shell::MainWindow main{*p.tc.ctx};
    p.tc.ui.allowAnyMessage();
    // What Qt makes once a process, the first time a window needs it (a gesture's
    // recogniser, a pixmap cache), is made on a first round.
    p.forEveryWindow([](core::ToolWindow*) { settle(); });
    settle();
    int windows = 0;
    for (const apptest::WindowCase& c : apptest::everyWindow(p.productsFile())) {
        if (!p.builds(c.kind)) continue;
        SCOPED_TRACE(c.product.isEmpty() ? std::to_string(static_cast<int>(c.kind))
                                         : c.product.toStdString());
        ObjectsMade opening;
        ASSERT_NE(p.open(c), nullptr);
        settle();
        ++windows;
        p.close(c.kind);
        settle();
        for (QObject* o : opening.objects) {
            const QObject* top = o;
            while (top->parent()) top = top->parent();
            ADD_FAILURE() << o->metaObject()->className() << " \"" << o->objectName().toStdString()
                          << "\" outlives its window (its top: " << top->metaObject()->className()
                          << " \"" << top->objectName().toStdString() << "\")";
        }
    }
    EXPECT_GT(windows, 20);
}

}  // namespace
