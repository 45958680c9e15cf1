// What the log entries of a run draw: the controls they changed, and nothing else of the
// window or of the main window around it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/log_entry.hpp"
#include "core/run_guard.hpp"
#include "core/tool_window.hpp"
#include "paint_record.hpp"
#include "test_context.hpp"
#include "widgets/log_pane.hpp"
#include "widgets/log_view.hpp"

namespace {

using core::WindowKind;

// A window whose run logs an entry a pass and may show the pass's request in a box, among
// controls that no pass touches: a frame of settings, buttons, a list with scroll bars.
class EntryWindow : public core::ToolWindow {
  public:
    explicit EntryWindow(core::AppContext& ctx) : ToolWindow(ctx, WindowKind::Iso15693), log(ctx) {
        auto* grid = new QGridLayout(this);
        auto* settings = new QGroupBox(QStringLiteral("Settings"), this);
        auto* inner = new QGridLayout(settings);
        inner->addWidget(new QLabel(QStringLiteral("Address"), settings), 0, 0);
        inner->addWidget(new QLineEdit(QStringLiteral("0000"), settings), 0, 1);
        inner->addWidget(new QCheckBox(QStringLiteral("loop"), settings), 1, 0);
        auto* choice = new QComboBox(settings);
        choice->addItems({QStringLiteral("one"), QStringLiteral("two")});
        inner->addWidget(choice, 1, 1);
        grid->addWidget(settings, 0, 0);
        auto* list = new QListWidget(this);
        for (int i = 0; i < 60; ++i) list->addItem(QStringLiteral("item %1 of a long list").arg(i));
        grid->addWidget(list, 0, 1);
        grid->addWidget(new QPushButton(QStringLiteral("Read"), this), 1, 0);
        request = new QLineEdit(this);
        grid->addWidget(request, 1, 1);
        view = new widgets::LogView(this);
        grid->addWidget(view, 2, 0, 1, 2);
        resize(520, 420);
    }
    void load() override { log.attach(view); }

    // Logs an entry a pass, showing its request when `showRequest`, while `more` says to
    // go on after the pass's entry.
    void run(bool showRequest, const std::function<bool(int pass)>& more) {
        core::RunScope run(*this, core::RunScope::Start::Exclusive);
        if (!run.started()) return;
        for (int pass = 0;; ++pass) {
            const QString frame = QStringLiteral("0220%1").arg(pass, 2, 16, QLatin1Char('0'));
            if (showRequest) request->setText(frame);
            log.appendTitled(QStringLiteral("READ SINGLE BLOCK"), QLatin1String(core::kLogSendRecv),
                             frame, QStringLiteral("0011223344"));
            if (!more(pass) || run.pumpEnds()) return;
        }
    }

    widgets::LogPane log;
    widgets::LogView* view;
    QLineEdit* request;
};

QRegion area(QWidget* control, QWidget* within) {
    return QRegion(QRect(control->mapTo(within, QPoint(0, 0)), control->size()));
}

TEST(EntryPaint, EntriesDuringARunDrawOnlyTheControlsTheyChanged) {
    const struct {
        const char* name;
        bool inMainWindowArea;  // else a window of its own
        bool showRequest;
    } cases[] = {
        {"its own window, the log alone", false, false},
        {"its own window, the log and the request box", false, true},
        {"in the main window's area beside another window, the log and the request box", true,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TestContext t;
        QWidget main;
        main.resize(900, 700);
        auto* mainArea = new QMdiArea(&main);
        mainArea->setGeometry(0, 0, 900, 650);
        auto* status = new QLabel(QStringLiteral("connected"), &main);
        status->setGeometry(0, 650, 900, 50);
        if (c.inMainWindowArea) {
            auto* other = new QWidget;
            auto* otherGrid = new QGridLayout(other);
            otherGrid->addWidget(new QLineEdit(QStringLiteral("another window's box"), other));
            otherGrid->addWidget(new QPushButton(QStringLiteral("Send"), other));
            mainArea->addSubWindow(other)->setGeometry(560, 0, 300, 200);
            main.show();
            t.ctx->windows().setHost([&](core::ToolWindow* w) {
                mainArea->addSubWindow(w)->setGeometry(0, 0, 540, 460);
            });
        }
        t.ctx->windows().registerFactory(
            WindowKind::Iso15693, [](core::AppContext& ctx) { return new EntryWindow(ctx); });
        QPointer<EntryWindow> w =
            static_cast<EntryWindow*>(t.ctx->windows().show(WindowKind::Iso15693));
        ASSERT_NE(w, nullptr);
        QWidget* top = w->window();
        ASSERT_EQ(top == &main, c.inMainWindowArea);
        testsupport::letTheScreenCatchUp();

        testsupport::PaintRecord record(top);
        // The passes come faster than the screen is drawn, each an exchange of about a
        // millisecond, as a loop's do; a few repaint intervals of them are watched.
        constexpr int kFirstWatched = 40;  // enough for the log to scroll
        QElapsedTimer watched;
        w->run(c.showRequest, [&](int pass) {
            QThread::msleep(1);
            if (pass == kFirstWatched) {
                record.recording = true;
                watched.start();
            }
            if (!record.recording) return true;
            if (watched.elapsed() < 5 * core::ToolWindow::kRepaintIntervalMs) return true;
            record.recording = false;
            return false;
        });

        QRegion changed = area(w->view, top);
        if (c.showRequest) changed += area(w->request, top);
        bool logDrawn = false;
        // Each control drawn where nothing changed, with the part of the window it drew.
        std::map<std::string, QRect> strays;
        for (const testsupport::PaintRecord::Paint& p : record.paints) {
            logDrawn = logDrawn || p.widget == w->view->viewport();
            const QRegion stray = p.region.subtracted(changed);
            if (!stray.isEmpty()) strays[p.name] |= stray.boundingRect();
        }
        std::string named;
        for (const auto& [name, where] : strays) {
            named += "\n  " + name + " at " + std::to_string(where.x()) + "," +
                     std::to_string(where.y()) + " " + std::to_string(where.width()) + "x" +
                     std::to_string(where.height());
        }
        EXPECT_TRUE(strays.empty()) << "drawn though unchanged:" << named;
        EXPECT_TRUE(logDrawn) << "the entry was not drawn";
        t.ctx->windows().close(WindowKind::Iso15693);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
