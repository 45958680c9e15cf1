// A window that opens through the registry is named before it shows, so a screen reader that
// reads it as it appears hears every input by its caption; what its controls announce while it
// is built is not heard, what other objects announce meanwhile is.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <vector>

#include "core/announcement_pace.hpp"
#include "core/tool_window.hpp"
#include "core/window_registry.hpp"
#include "test_context.hpp"

namespace {

using core::WindowKind;

std::vector<std::pair<QAccessible::Event, const QObject*>>* heard = nullptr;

void hear(QAccessibleEvent* event) {
    if (heard) heard->emplace_back(event->type(), event->object());
}

// A caption with its box, which notes the name it has when it first shows.
class CaptionedBox : public core::ToolWindow {
  public:
    CaptionedBox(core::AppContext& ctx, QObject* elsewhere)
        : core::ToolWindow(ctx, WindowKind::Iso15693), elsewhere_(elsewhere) {
        resize(300, 100);
        caption->setGeometry(10, 10, 80, 20);
        box->setGeometry(100, 10, 100, 20);
        box->installEventFilter(this);
    }
    void load() override {
        // As a window's controls do while it is built and loaded.
        QAccessibleEvent named(box, QAccessible::NameChanged);
        core::announce(&named);
        QAccessibleEvent shown(caption, QAccessible::ObjectShow);
        core::announce(&shown);
        QAccessibleEvent other(elsewhere_, QAccessible::NameChanged);
        core::announce(&other);
    }

    QLabel* caption = new QLabel(QStringLiteral("Tag UID"), this);
    QLineEdit* box = new QLineEdit(this);
    QString nameAtShow = QStringLiteral("(never shown)");

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == box && event->type() == QEvent::Show) nameAtShow = box->accessibleName();
        return core::ToolWindow::eventFilter(watched, event);
    }

  private:
    QObject* elsewhere_;
};

TEST(WindowOpening, AWindowIsNamedBeforeItShowsAndHeardOnlyWhenItHasOpened) {
    testsupport::TestContext t;
    QLabel elsewhere(QStringLiteral("elsewhere"));
    std::vector<std::pair<QAccessible::Event, const QObject*>> events;
    heard = &events;
    const core::AnnouncementSink before = core::setAnnouncementSink(hear);
    CaptionedBox* made = nullptr;
    t.ctx->windows().registerFactory(WindowKind::Iso15693, [&](core::AppContext& c) {
        made = new CaptionedBox(c, &elsewhere);
        return made;
    });
    core::ToolWindow* w = t.ctx->windows().show(WindowKind::Iso15693);
    core::setAnnouncementSink(before);
    heard = nullptr;
    ASSERT_EQ(w, made);
    EXPECT_EQ(made->nameAtShow, QStringLiteral("Tag UID"));
    EXPECT_EQ(events, (std::vector<std::pair<QAccessible::Event, const QObject*>>{
                          {QAccessible::NameChanged, &elsewhere}}));
    delete w;
}

}  // namespace
