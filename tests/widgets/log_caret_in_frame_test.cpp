// A log taller than what its window's frame shows: the caret the keys move stays in sight of
// the frame, whether the keys came into the log by a click or by Tab.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "core/log_entry.hpp"
#include "core/tool_window.hpp"
#include "test_context.hpp"
#include "widgets/log_pane.hpp"
#include "widgets/log_view.hpp"

namespace {

class LogCaretInFrameTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        t.clock.set(QDateTime(QDate(2012, 5, 9), QTime(14, 5, 9)));
        // The window scrolls in its frame, as in the main window's area; its log is taller
        // than the part of the window the frame shows.
        window->resize(400, 900);
        before->setGeometry(10, 10, 100, 25);
        view->setGeometry(10, 50, 380, 800);
        pane.attach(view);
        for (int i = 0; i < 60; ++i) pane.appendUntitled(core::kLogEcho, "5500");
        frame.setWidget(window);
        frame.resize(420, 300);
        frame.show();
        QApplication::setActiveWindow(&frame);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    }

    // The caret's line, where the frame shows the window.
    QRect caretInFrame() const {
        const QRect caret = view->characterRect(view->caretOffset());
        return QRect(view->viewport()->mapTo(frame.viewport(), caret.topLeft()), caret.size());
    }

    testsupport::TestContext t;
    QScrollArea frame;
    core::ToolWindow* window = new core::ToolWindow(*t.ctx, core::WindowKind::Iso14443B);
    QPushButton* before = new QPushButton(QStringLiteral("before"), window);
    widgets::LogView* view = new widgets::LogView(window);
    widgets::LogPane pane{*t.ctx};
};

TEST_P(LogCaretInFrameTest, TheCaretMovedByTheKeysStaysInSightOfTheFrame) {
    const bool byClick = GetParam();
    if (byClick) {
        // On the log's first line shown, which the frame shows.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(20, 8));
    } else {
        before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    }
    ASSERT_TRUE(view->hasFocus());
    for (int press = 0; press < 40; ++press) {
        QTest::keyClick(view, Qt::Key_Down);
        ASSERT_TRUE(frame.viewport()->rect().contains(caretInFrame()))
            << "after Down " << press + 1 << " the caret's line stands at " << caretInFrame().y()
            << ", the frame shows " << frame.viewport()->height() << " pixels down";
    }
    for (int press = 0; press < 40; ++press) {
        QTest::keyClick(view, Qt::Key_Up);
        ASSERT_TRUE(frame.viewport()->rect().contains(caretInFrame()))
            << "after Up " << press + 1 << " the caret's line stands at " << caretInFrame().y();
    }
    EXPECT_GT(frame.verticalScrollBar()->maximum(), 0) << "the frame did not need to scroll";
}

INSTANTIATE_TEST_SUITE_P(EnteredBy, LogCaretInFrameTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Click" : "Tab"; });

}  // namespace
