// What a run tells assistive technology, as the platform's bridge hears it: held while the
// run lasts and passed on a few times a second, a log's new entries as one insert, each box's
// last value, nothing of an object that is gone; a window that opens is met whole, with the
// control that takes the keys.
#include "core/announcement_pace.hpp"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <memory>
#include <optional>
#include <vector>

#include "core/log_entry.hpp"
#include "core/run_guard.hpp"
#include "core/tool_window.hpp"
#include "test_context.hpp"
#include "widgets/log_pane.hpp"
#include "widgets/log_view.hpp"
#include "widgets/log_view_accessible.hpp"

namespace {

using core::WindowKind;

// One announcement as the bridge hears it: its kind, its object, and for a text change where
// it is, what went and what came.
struct Heard {
    Heard(QAccessible::Event type, const QObject* object, int offset = -1, QString removed = {},
          QString inserted = {})
        : type(type), object(object), offset(offset), removed(removed), inserted(inserted) {}
    QAccessible::Event type;
    const QObject* object;
    int offset;
    QString removed;
    QString inserted;
    bool operator==(const Heard&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Heard& h) {
    return os << h.type << " of " << (h.object ? h.object->objectName().toStdString() : "-") << "@"
              << h.offset << " -'" << h.removed.toStdString() << "' +'" << h.inserted.toStdString()
              << "'";
}

std::vector<Heard>* heard = nullptr;

void hear(QAccessibleEvent* event) {
    if (!heard) return;
    Heard h{event->type(), event->object()};
    if (const auto* e = dynamic_cast<QAccessibleTextUpdateEvent*>(event)) {
        h.offset = e->changePosition();
        h.removed = e->textRemoved();
        h.inserted = e->textInserted();
    } else if (const auto* e = dynamic_cast<QAccessibleTextInsertEvent*>(event)) {
        h.offset = e->changePosition();
        h.inserted = e->textInserted();
    } else if (const auto* e = dynamic_cast<QAccessibleTextCursorEvent*>(event)) {
        h.offset = e->cursorPosition();
    } else if (const auto* e = dynamic_cast<QAccessibleValueChangeEvent*>(event)) {
        h.inserted = e->value().toString();
    } else if (const auto* e = dynamic_cast<QAccessibleStateChangeEvent*>(event)) {
        QStringList changed;
        if (e->changedStates().disabled) changed << QStringLiteral("disabled");
        if (e->changedStates().checked) changed << QStringLiteral("checked");
        if (e->changedStates().focused) changed << QStringLiteral("focused");
        h.inserted = changed.join(QLatin1Char(','));
    }
    heard->push_back(h);
}

// Only what was heard of one kind.
std::vector<Heard> only(const std::vector<Heard>& all, QAccessible::Event type) {
    std::vector<Heard> some;
    for (const Heard& h : all) {
        if (h.type == type) some.push_back(h);
    }
    return some;
}

class AnnouncementPaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previousSink_ = core::setAnnouncementSink(hear);
        // What the views announce goes the way the platform sends it once the pacing is in.
        previousListener_ = widgets::setLogViewListener(core::announce);
        heard = &events;
        t.clock.set(QDateTime(QDate(2012, 5, 9), QTime(14, 5, 9)));
        window.resize(400, 300);
        view->setObjectName(QStringLiteral("log"));
        view->setGeometry(0, 0, 400, 200);
        box->setObjectName(QStringLiteral("box"));
        box->setGeometry(0, 220, 100, 20);
        pane.attach(view);
        window.show();
        events.clear();
    }
    void TearDown() override {
        core::passHeldAnnouncements();
        heard = nullptr;
        widgets::setLogViewListener(previousListener_);
        core::setAnnouncementSink(previousSink_);
    }

    // What a line edit announces as its text is set.
    static void setText(QLineEdit* edit, const QString& text) {
        QAccessibleTextUpdateEvent event(edit, 0, edit->text(), text);
        edit->setText(text);
        core::announce(&event);
    }

    // What a line edit announces as it is emptied: the removal, before it is made.
    static void emptied(QLineEdit* edit) {
        QAccessibleTextRemoveEvent event(edit, 0, edit->text());
        core::announce(&event);
        edit->clear();
    }
    static inline const QString kEmptied = QStringLiteral("(emptied)");

    std::vector<Heard> events;
    testsupport::TestContext t;
    core::ToolWindow window{*t.ctx, WindowKind::Iso15693};
    widgets::LogView* view = new widgets::LogView(&window);
    QLineEdit* box = new QLineEdit(&window);
    widgets::LogPane pane{*t.ctx};

  private:
    core::AnnouncementSink previousSink_ = nullptr;
    widgets::LogViewListener previousListener_ = nullptr;
};

// Each entry heard on its own was a thousand events a second for a screen reader: the run's
// entries reach it as one insert carrying them all, where the first of them went, once the run
// ends. The caret that followed them is heard once where the keys are, in the log, and not at
// all where they are not.
TEST_F(AnnouncementPaceTest, ARunsEntriesAreHeardAsOneInsertCarryingThemAll) {
    QApplication::setActiveWindow(&window);
    for (const bool keysInLog : {false, true}) {
        if (keysInLog) {
            view->setFocus();
        } else {
            box->setFocus();
        }
        ASSERT_EQ(view->hasFocus(), keysInLog);
        pane.appendUntitled(core::kLogEcho, "5500");
        const int before = static_cast<int>(view->toPlainText().size());
        events.clear();
        {
            core::RunScope run(window);
            ASSERT_TRUE(run.started());
            for (const char* answer : {"8701", "8702", "8703", "8704"})
                pane.appendUntitled(core::kLogEcho, answer);
            EXPECT_EQ(events, std::vector<Heard>{}) << "heard while the run went on";
        }
        const QString added = view->toPlainText().mid(before);
        ASSERT_TRUE(added.contains(QStringLiteral("8701")) &&
                    added.contains(QStringLiteral("8704")));
        EXPECT_EQ(only(events, QAccessible::TextInserted),
                  (std::vector<Heard>{{QAccessible::TextInserted, view, before, {}, added}}));
        const std::vector<Heard> caret{
            {QAccessible::TextCaretMoved, view, static_cast<int>(view->caretOffset())}};
        EXPECT_EQ(only(events, QAccessible::TextCaretMoved),
                  keysInLog ? caret : std::vector<Heard>{})
            << (keysInLog ? "the keys in the log" : "the keys elsewhere");
    }
}

// A run that goes on is heard a few times a second, each time with what came since the last.
TEST_F(AnnouncementPaceTest, ARunThatGoesOnIsHeardEveryIntervalWithWhatCameSince) {
    core::RunScope run(window);
    pane.appendUntitled(core::kLogEcho, "8701");
    const QString first = view->toPlainText();
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return !events.empty(); }, core::kAnnouncementIntervalMs * 4));
    EXPECT_EQ(only(events, QAccessible::TextInserted),
              (std::vector<Heard>{{QAccessible::TextInserted, view, 0, {}, first}}));
    events.clear();
    pane.appendUntitled(core::kLogEcho, "8702");
    pane.appendUntitled(core::kLogEcho, "8703");
    QTest::qWait(core::kAnnouncementIntervalMs / 5);
    EXPECT_EQ(events, std::vector<Heard>{}) << "heard before the interval was over";
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return !events.empty(); }, core::kAnnouncementIntervalMs * 4));
    EXPECT_EQ(only(events, QAccessible::TextInserted),
              (std::vector<Heard>{{QAccessible::TextInserted,
                                   view,
                                   static_cast<int>(first.size()),
                                   {},
                                   view->toPlainText().mid(first.size())}}));
}

// A box a run writes over and over is heard with the value it holds when the run is heard,
// as the change from the value a listener had; back where it was, it is not heard at all.
TEST_F(AnnouncementPaceTest, ABoxIsHeardWithItsLastValueNotOneInBetween) {
    struct Case {
        const char* name;
        QString start;
        std::vector<QString> values;
        std::vector<Heard> expected;
    };
    const std::vector<Case> cases = {
        {"from empty to its last",
         "",
         {"01", "02", "03"},
         {{QAccessible::TextUpdated, box, 0, "", "03"}}},
        {"from a value to its last",
         "AA",
         {"BB", "CC"},
         {{QAccessible::TextUpdated, box, 0, "AA", "CC"}}},
        {"back to where it was", "AA", {"BB", "AA"}, {}},
        {"once", "", {"7F"}, {{QAccessible::TextUpdated, box, 0, "", "7F"}}},
        // An exchange empties its answer box first, which the box tells before it empties.
        {"emptied and written back each exchange",
         "5500",
         {kEmptied, "5500", kEmptied, "5500"},
         {}},
        {"emptied and written anew",
         "5500",
         {kEmptied, "8700"},
         {{QAccessible::TextUpdated, box, 0, "5500", "8700"}}},
    };
    for (const Case& c : cases) {
        box->setText(c.start);
        events.clear();
        {
            core::RunScope run(window);
            for (const QString& value : c.values) {
                if (value == kEmptied) {
                    emptied(box);
                } else {
                    setText(box, value);
                }
            }
        }
        EXPECT_EQ(only(events, QAccessible::TextUpdated), c.expected) << c.name;
    }
}

// A value a run moves on where the keys are (a scroll bar of the log that has them) is
// heard once, with the value it has then, which a bridge may pass on as it comes rather
// than ask the control for it; one where the keys are not is not heard at all.
TEST_F(AnnouncementPaceTest, AValueWhereTheKeysAreIsHeardOnceWithItsLast) {
    QApplication::setActiveWindow(&window);
    auto* slider = new QSlider(Qt::Horizontal, &window);
    slider->setObjectName(QStringLiteral("slider"));
    slider->setGeometry(150, 220, 100, 20);
    slider->setRange(0, 100);
    slider->show();
    for (const bool keysThere : {true, false}) {
        SCOPED_TRACE(keysThere ? "the keys on it" : "the keys elsewhere");
        if (keysThere) {
            slider->setFocus();
        } else {
            box->setFocus();
        }
        ASSERT_EQ(slider->hasFocus(), keysThere);
        slider->setValue(0);
        events.clear();
        {
            core::RunScope run(window);
            for (const int value : {10, 50, 70}) {
                slider->setValue(value);
                QAccessibleValueChangeEvent event(slider, value);
                core::announce(&event);
            }
        }
        EXPECT_EQ(only(events, QAccessible::ValueChanged),
                  keysThere
                      ? (std::vector<Heard>{{QAccessible::ValueChanged, slider, -1, {}, "70"}})
                      : std::vector<Heard>{});
    }
}

// A caption renamed at every pass is heard once with its name; a state changed several ways
// is heard for each state that changed, and not for another state the object changed since.
TEST_F(AnnouncementPaceTest, ACaptionAndAStateAreHeardOnceWithWhatTheyAreThen) {
    auto* label = new QLabel(&window);
    {
        core::RunScope run(window);
        for (const char* count : {"1", "2", "3"}) {
            label->setText(QString::fromLatin1(count));
            QAccessibleEvent named(label, QAccessible::NameChanged);
            core::announce(&named);
        }
        QAccessible::State disabled;
        disabled.disabled = true;
        QAccessibleStateChangeEvent off(box, disabled);
        core::announce(&off);
        QAccessible::State checked;
        checked.checked = true;
        QAccessibleStateChangeEvent ticked(box, checked);
        core::announce(&ticked);
        // The keys come to the box after: its focus is told by its own event, heard at once,
        // and is none of the states its held change names.
        QApplication::setActiveWindow(&window);
        box->setFocus();
        ASSERT_TRUE(box->hasFocus());
    }
    EXPECT_EQ(only(events, QAccessible::NameChanged),
              (std::vector<Heard>{{QAccessible::NameChanged, label}}));
    EXPECT_EQ(only(events, QAccessible::StateChanged),
              (std::vector<Heard>{{QAccessible::StateChanged, box, -1, "", "disabled,checked"}}));
}

// An object deleted during the run is not heard of after it; a log emptied during the run
// is not told of entries at places its text no longer has.
TEST_F(AnnouncementPaceTest, NothingIsHeardOfAnObjectThatIsGoneNorPastATextsEnd) {
    auto* gone = new QLineEdit(&window);
    gone->setObjectName(QStringLiteral("gone"));
    {
        core::RunScope run(window);
        setText(gone, QStringLiteral("12"));
        QAccessibleEvent named(gone, QAccessible::NameChanged);
        core::announce(&named);
        setText(box, QStringLiteral("34"));
        delete gone;
        for (const char* answer : {"8701", "8702"}) pane.appendUntitled(core::kLogEcho, answer);
        pane.clear();
    }
    for (const Heard& h : events) {
        EXPECT_NE(h.object, static_cast<const QObject*>(gone)) << h;
        if (h.object == view && h.type == QAccessible::TextInserted) {
            EXPECT_LE(h.offset + h.inserted.size(), view->toPlainText().size()) << h;
        }
    }
    EXPECT_EQ(only(events, QAccessible::TextUpdated),
              (std::vector<Heard>{{QAccessible::TextUpdated, box, 0, "", "34"}}));
    EXPECT_EQ(only(events, QAccessible::TextInserted), std::vector<Heard>{});
}

// The keys the user moves during a run are heard as soon as the handler that moved them is over,
// ahead of what the run holds (behind it, a screen reader spoke them many seconds late), and
// where they ended: a run parks them on its window before it gives them to the box that ends it.
TEST_F(AnnouncementPaceTest, TheFocusMovedDuringARunIsHeardAtOnceAheadOfWhatTheRunHolds) {
    QApplication::setActiveWindow(&window);
    core::RunScope run(window);
    pane.appendUntitled(core::kLogEcho, "8701");
    setText(box, QStringLiteral("01"));
    for (QWidget* keys : {static_cast<QWidget*>(&window), static_cast<QWidget*>(box)}) {
        keys->setFocus();
        QAccessibleEvent focus(keys, QAccessible::Focus);
        core::announce(&focus);
    }
    ASSERT_TRUE(box->hasFocus());
    EXPECT_EQ(events, std::vector<Heard>{}) << "heard inside the handler that moved the keys";
    QCoreApplication::processEvents();
    EXPECT_EQ(events, (std::vector<Heard>{{QAccessible::Focus, box}}));
}

// Qt tells a control that gives the keys up to none (as a Tab here does first) as if it took
// them: a listener would hear the keys land back where they just left, before where they went.
TEST_F(AnnouncementPaceTest, AControlGivingTheKeysUpIsNotHeardAsTakingThem) {
    QApplication::setActiveWindow(&window);
    for (const bool inRun : {false, true}) {
        box->setFocus();
        ASSERT_TRUE(box->hasFocus());
        events.clear();
        std::optional<core::RunScope> run;
        if (inRun) run.emplace(window);
        box->clearFocus();
        QAccessibleEvent givenUp(box, QAccessible::Focus);
        core::announce(&givenUp);
        view->setFocus();
        QAccessibleEvent taken(view, QAccessible::Focus);
        core::announce(&taken);
        QCoreApplication::processEvents();
        EXPECT_EQ(only(events, QAccessible::Focus),
                  (std::vector<Heard>{{QAccessible::Focus, view}}))
            << (inRun ? "during a run" : "outside a run");
    }
}

// A run switches its window's controls off and on again and writes its boxes at every pass:
// where the keys are not, that waits for the end of the run and is heard then as it is, a
// control back on not at all; where the keys are, it is heard every interval, and so are the
// log's entries.
TEST_F(AnnouncementPaceTest, ARunHoldsWhatChangesWhereTheKeysAreNotUntilItEnds) {
    auto* backOn = new QPushButton(QStringLiteral("back on"), &window);
    backOn->setObjectName(QStringLiteral("backOn"));
    auto* leftOff = new QPushButton(QStringLiteral("left off"), &window);
    leftOff->setObjectName(QStringLiteral("leftOff"));
    auto* loop = new QCheckBox(QStringLiteral("Loop"), &window);
    loop->setObjectName(QStringLiteral("loop"));
    loop->setGeometry(120, 220, 80, 20);
    for (QWidget* w : {static_cast<QWidget*>(backOn), static_cast<QWidget*>(leftOff),
                       static_cast<QWidget*>(loop)})
        w->show();
    loop->setChecked(true);
    QApplication::setActiveWindow(&window);
    loop->setFocus();
    ASSERT_TRUE(loop->hasFocus());
    box->clear();
    // What a control tells once its state changed.
    const auto told = [](QWidget* w, QAccessible::State changed) {
        QAccessibleStateChangeEvent e(w, changed);
        core::announce(&e);
    };
    QAccessible::State disabled;
    disabled.disabled = true;
    QAccessible::State checked;
    checked.checked = true;
    events.clear();
    {
        core::RunScope run(window);
        for (QWidget* w : {static_cast<QWidget*>(backOn), static_cast<QWidget*>(leftOff),
                           static_cast<QWidget*>(box)}) {
            w->setEnabled(false);
            told(w, disabled);
        }
        // A box written while its state is held: its text is one change of its own.
        setText(box, QStringLiteral("01"));
        setText(box, QStringLiteral("02"));
        loop->setChecked(false);
        told(loop, checked);
        pane.appendUntitled(core::kLogEcho, "8701");
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return !events.empty(); }, core::kAnnouncementIntervalMs * 4));
        EXPECT_EQ(only(events, QAccessible::StateChanged),
                  (std::vector<Heard>{{QAccessible::StateChanged, loop, -1, "", "checked"}}))
            << "heard during the run";
        EXPECT_EQ(only(events, QAccessible::TextUpdated), std::vector<Heard>{})
            << "heard during the run";
        EXPECT_EQ(only(events, QAccessible::TextInserted).size(), 1U) << "heard during the run";
        events.clear();
        for (QWidget* w : {static_cast<QWidget*>(backOn), static_cast<QWidget*>(box)}) {
            w->setEnabled(true);
            told(w, disabled);
        }
    }
    EXPECT_EQ(only(events, QAccessible::StateChanged),
              (std::vector<Heard>{{QAccessible::StateChanged, leftOff, -1, "", "disabled"}}))
        << "heard as the run ended";
    EXPECT_EQ(only(events, QAccessible::TextUpdated),
              (std::vector<Heard>{{QAccessible::TextUpdated, box, 0, "", "02"}}))
        << "heard as the run ended";
}

// A window that opens is met whole: what its controls announced while it was built, named and
// shown is not heard, but for its frame showing and the control that takes the keys, and what
// other windows announced meanwhile is heard as it would have been.
TEST_F(AnnouncementPaceTest, AWindowThatOpensIsHeardByItsFrameAndTheControlWithTheKeys) {
    QLabel elsewhere(QStringLiteral("elsewhere"));
    elsewhere.setObjectName(QStringLiteral("elsewhere"));
    auto frame = std::make_unique<QWidget>();
    frame->setObjectName(QStringLiteral("frame"));
    auto* caption = new QLabel(QStringLiteral("Tag UID"), frame.get());
    auto* input = new QLineEdit(frame.get());
    input->setObjectName(QStringLiteral("input"));
    {
        core::WindowOpening opening;
        const auto say = [](QObject* o, QAccessible::Event type) {
            QAccessibleEvent e(o, type);
            core::announce(&e);
        };
        say(caption, QAccessible::NameChanged);
        say(input, QAccessible::NameChanged);
        say(caption, QAccessible::ObjectShow);
        say(input, QAccessible::ObjectShow);
        QAccessibleTextCursorEvent caret(input, 0);
        core::announce(&caret);
        say(frame.get(), QAccessible::NameChanged);
        say(frame.get(), QAccessible::ObjectShow);
        say(&elsewhere, QAccessible::NameChanged);
        opening.opened(frame.get());
        frame->show();
        QApplication::setActiveWindow(frame.get());
        input->setFocus();
        say(input, QAccessible::Focus);
        EXPECT_EQ(events, std::vector<Heard>{}) << "heard while the window was opening";
    }
    ASSERT_TRUE(input->hasFocus());
    EXPECT_EQ(events, (std::vector<Heard>{{QAccessible::ObjectShow, frame.get()},
                                          {QAccessible::NameChanged, &elsewhere},
                                          {QAccessible::Focus, input}}));
}

}  // namespace
