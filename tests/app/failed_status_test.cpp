// A call the reader library reports failed (a status other than 0, and other than 5,
// which the reconnect takes) gave no answer, whatever its buffer holds: the library may
// leave there what it had, even the text of a whole answer. The program shows such a call
// as failed: what it decodes from answers (the memory view's lines, the result boxes, the
// decoded lines of the console, the detections' results and what their runs go on to do)
// is judged by the status as well as by the text. The answer box and the log show the
// buffer as it came, and a failure's own text may quote it.
//
// Every button that calls the board, in its view, is clicked on a fresh board: on the
// window as it opens and, where a tag answers the memory commands only once selected,
// after the buttons that select it. Each call the board answered is then failed, once
// with the board's whole answer left in the buffer and once with the buffer empty. The
// window must show the same either way, but for the buffer's text where it is shown as it
// came; a line that differs otherwise must still differ from what the good answer shows
// decoded there (a frame that failed a check is an error of its own kind, not data).
// Where the good answer shows otherwise than the failure, the test is seen to reach what
// the window decodes.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTextEdit>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reader/dispatching_reader.hpp"
#include "screen_unpainted.hpp"
#include "sending_buttons.hpp"
#include "shown_state.hpp"
#include "widgets/log_view.hpp"

namespace {

using apptest::SendingButton;
using apptest::WindowCase;

// A failure the library reports that is not the board out of reach.
constexpr reader::LibraryStatus kFailed = 2;

// Passes every call to a board and, at one call of the click (counted among the calls
// that fill a buffer), reports it failed: the board's answer left in the buffer, or the
// buffer emptied.
class FailingCall : public reader::DispatchingReader {
  public:
    reader::ReaderLibrary* board = nullptr;
    bool counting = false;
    int failAt = 0;  // from 1; 0 fails none
    bool keepText = true;
    // What the board answered the click's calls, in order.
    std::vector<reader::LibraryStatus> statuses;
    std::vector<std::string> texts;

  protected:
    reader::LibraryStatus dispatch(reader::ReaderFunction f, std::string_view request,
                                   reader::AnswerBuffer* answer) override {
        reader::AnswerBuffer unused;  // the USB pair has no buffer
        const reader::LibraryStatus status = board->call(f, request, answer ? *answer : unused);
        if (!counting || !answer) return status;
        statuses.push_back(status);
        texts.push_back(answer->text());
        if (static_cast<int>(statuses.size()) != failAt) return status;
        if (!keepText) answer->setText("");
        return kFailed;
    }
};

// The buttons that bring a window's tag to where its memory commands answer: each click
// is made once on a window as it opens, and once after these, in the same window.
struct Preparation {
    core::WindowKind kind;
    const char* buttons;
    const char* reason;
};
const Preparation kPreparations[] = {
    {core::WindowKind::Iso14443A, "cmd_ISO14443A_Anticol_Process cmd_ISO14443A_TOPAZ_RID",
     "a tag answers READ and WRITE once selected, a TOPAZ once its ID was read"},
    {core::WindowKind::Iso14443B, "cmd_ISO14443B_Anticollision",
     "a memory tag answers READ and WRITE once selected"},
};

QStringList preparationOf(core::WindowKind kind) {
    for (const Preparation& row : kPreparations) {
        if (row.kind == kind)
            return QString::fromLatin1(row.buttons).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return {};
}

// Whether `b` is `a` without some pieces of `raw`, each standing where `a` holds it: each
// a piece of `least` characters or more (all of `raw` when `least` is its length).
bool withoutPiecesOf(std::string_view a, std::string_view b, std::string_view raw,
                     std::size_t least) {
    // Only what lies between the common start and the common end can be a piece.
    while (!a.empty() && !b.empty() && a.front() == b.front()) {
        a.remove_prefix(1);
        b.remove_prefix(1);
    }
    while (!a.empty() && !b.empty() && a.back() == b.back()) {
        a.remove_suffix(1);
        b.remove_suffix(1);
    }
    if (raw.empty()) return a == b;
    // reach[i * (m + 1) + j]: the first i characters of `a`, less pieces, are the first j
    // of `b`.
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    std::vector<char> reach((n + 1) * (m + 1), 0);
    reach[0] = 1;
    for (std::size_t i = 0; i <= n; ++i) {
        for (std::size_t j = 0; j <= m; ++j) {
            if (!reach[i * (m + 1) + j]) continue;
            if (i < n && j < m && a[i] == b[j]) reach[(i + 1) * (m + 1) + j + 1] = 1;
            for (std::size_t length = least; i + length <= n && length <= raw.size(); ++length) {
                if (raw.find(a.substr(i, length)) == std::string_view::npos) break;
                reach[(i + length) * (m + 1) + j] = 1;
            }
        }
    }
    return reach[n * (m + 1) + m] != 0;
}

// What the window showed: each control's line (as `apptest::shownState` writes it), and
// whether the control shows the buffer as it came (an exchange row's answer box, a log),
// where a failure's own text may quote the buffer in part.
struct Shown {
    std::vector<std::string> lines;
    std::vector<bool> asItCame;
};

Shown shownBy(core::ToolWindow* w) {
    Shown shown{apptest::shownState(w), {}};
    std::vector<const QLineEdit*> answerBoxes;
    for (const apptest::Row& row : apptest::exchangeRows(w)) answerBoxes.push_back(row.answer);
    // The controls in the order `shownState` takes them.
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (c->testAttribute(Qt::WA_TransparentForMouseEvents)) continue;
        shown.asItCame.push_back(qobject_cast<widgets::LogView*>(c) ||
                                 qobject_cast<QTextEdit*>(c) ||
                                 std::count(answerBoxes.begin(), answerBoxes.end(), c) > 0);
    }
    EXPECT_EQ(shown.asItCame.size(), shown.lines.size());
    return shown;
}

// Whether `good` (after the good answer) shows something decoded from it, past the
// buffer's text `raw` shown as it came: otherwise than `empty` (after the failed call
// that left nothing) by more than the whole text.
bool decodes(const std::string& good, const std::string& empty, const std::string& raw) {
    return !withoutPiecesOf(good, empty, raw, raw.size());
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
        lines.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    lines.push_back(text.substr(from));
    return lines;
}

// Whether one control shows nothing decoded from the failed call's buffer `raw`:
// `withText` (the buffer left whole) is `empty` (the buffer empty) but for pieces of
// `raw` where the buffer is shown as it came; or, line by line, each line that differs
// from `empty` differs from `good` where `good` shows the answer decoded (a failure told
// otherwise by what the buffer held, as a frame that failed a check).
bool showsNoData(const std::string& good, const std::string& withText, const std::string& empty,
                 const std::string& raw, bool asItCame) {
    if (withoutPiecesOf(withText, empty, raw, asItCame ? 2 : raw.size())) return true;
    const std::vector<std::string> g = linesOf(good);
    const std::vector<std::string> w = linesOf(withText);
    const std::vector<std::string> e = linesOf(empty);
    if (g.size() != w.size() || w.size() != e.size())
        return decodes(good, empty, raw) && withText != good;
    for (std::size_t i = 0; i < w.size(); ++i) {
        if (withoutPiecesOf(w[i], e[i], raw, asItCame ? 2 : raw.size())) continue;
        if (!decodes(g[i], e[i], raw) || w[i] == g[i]) return false;
    }
    return true;
}

// The controls that show something decoded from the buffer of the failed call, each as
// "with the buffer whole -> with it empty".
std::vector<std::string> shownFromFailure(const Shown& good, const Shown& withText,
                                          const Shown& empty, const std::string& raw) {
    std::vector<std::string> shown;
    if (withText.lines.size() != empty.lines.size() || good.lines.size() != empty.lines.size()) {
        shown.push_back(std::to_string(withText.lines.size()) + " controls -> " +
                        std::to_string(empty.lines.size()));
        return shown;
    }
    for (std::size_t i = 0; i < empty.lines.size(); ++i) {
        if (!showsNoData(good.lines[i], withText.lines[i], empty.lines[i], raw, empty.asItCame[i]))
            shown.push_back(withText.lines[i] + "\n    -> " + empty.lines[i]);
    }
    return shown;
}

// Whether any control shows the good answer decoded.
bool anyDecoded(const Shown& good, const Shown& empty, const std::string& raw) {
    if (good.lines.size() != empty.lines.size()) return true;
    for (std::size_t i = 0; i < good.lines.size(); ++i) {
        if (decodes(good.lines[i], empty.lines[i], raw)) return true;
    }
    return false;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += "\n  " + line;
    return all;
}

class FailedStatus : public ::testing::TestWithParam<WindowCase> {
  protected:
    // Reads what the controls hold, never the screen.
    testsupport::ScreenUnpainted unpainted;
    void TearDown() override { p.watched.inner = &p.board; }

    // Clicks `s` on a fresh window of a fresh board, after the window's preparation when
    // `prepared`, its call `failAt` failed as `keep` says; what the window then shows, or
    // nothing when the preparation has nothing to click in the view of `s`. The program's
    // values are as before the click after it, so that each click starts from the same.
    std::optional<Shown> click(const SendingButton& s, bool prepared, int failAt = 0,
                               bool keep = true) {
        const core::ProgramValues values = p.tc.values();
        simboard::SimulatedBoard board;
        failing.board = &board;
        failing.failAt = failAt;
        failing.keepText = keep;
        failing.statuses.clear();
        failing.texts.clear();
        p.watched.inner = &failing;
        std::optional<Shown> shown;
        core::ToolWindow* w = apptest::freshWindow(p, s.window, s.view);
        QAbstractButton* b = w ? apptest::buttonOf(w, s) : nullptr;
        int preparing = 0;
        for (const QString& name : prepared ? preparationOf(s.window.kind) : QStringList()) {
            auto* before = w ? w->findChild<QAbstractButton*>(name) : nullptr;
            if (!before || before == b || !apptest::clickable(w, before)) continue;
            apptest::clickWatched(p, w, before);
            ++preparing;
        }
        if (b && !(prepared && preparing == 0)) {
            const std::size_t messages = p.tc.ui.messages().size();
            failing.counting = true;
            apptest::clickWatched(p, w, b);
            QCoreApplication::processEvents();
            failing.counting = false;
            shown = w->isClosing() ? Shown{} : shownBy(w);
            for (std::size_t m = messages; m < p.tc.ui.messages().size(); ++m) {
                shown->lines.push_back("message: " + p.tc.ui.messages()[m].text.toStdString());
                shown->asItCame.push_back(false);
            }
        }
        apptest::closeEveryWindow(p);
        p.watched.inner = &p.board;
        p.tc.values() = values;
        return shown;
    }

    apptest::Program p;
    FailingCall failing;
};

// The fewest calls of a window of each kind (the fewest of its products) whose good
// answer shows decoded: the test is seen to reach what the window decodes. The script
// shows its answers in its log as they came.
int leastDecodedCalls(const WindowCase& c) {
    using K = core::WindowKind;
    switch (c.kind) {
        case K::Iso15693:
            return 20;
        case K::Console:
            return 15;
        case K::TagDetection:
        case K::AutoDetect:
            return 10;
        case K::Iso14443B:
            // The generic card's layout has no memory view.
            return c.product == QLatin1String("ISO14443-B") ? 2 : 12;
        case K::BoardTools:
            return 3;
        case K::Iso14443A:
            return 2;
        case K::Iso18092:
            return 1;
        default:
            return 0;
    }
}

TEST_P(FailedStatus, AFailedCallShowsNothingDecodedFromWhatItLeftInTheBuffer) {
    int decoded = 0;
    for (const SendingButton& s : apptest::sendingButtons(p, GetParam())) {
        for (const bool prepared : {false, true}) {
            SCOPED_TRACE(s.where() + (prepared ? ", the tag prepared" : ""));
            const std::optional<Shown> good = click(s, prepared);
            if (!good) continue;
            const std::vector<reader::LibraryStatus> statuses = failing.statuses;
            const std::vector<std::string> texts = failing.texts;
            for (std::size_t k = 0; k < statuses.size(); ++k) {
                // Only a call the board answered is worth failing with its answer.
                if (statuses[k] != reader::kStatusOk || texts[k].empty()) continue;
                const int at = static_cast<int>(k) + 1;
                SCOPED_TRACE("call " + std::to_string(at) + " failed, its buffer holding \"" +
                             texts[k] + "\"");
                const std::optional<Shown> withText = click(s, prepared, at, true);
                const std::optional<Shown> empty = click(s, prepared, at, false);
                ASSERT_TRUE(withText && empty);
                const std::vector<std::string> shown =
                    shownFromFailure(*good, *withText, *empty, texts[k]);
                EXPECT_TRUE(shown.empty())
                    << "the window shows what the failed call left in the buffer:" << joined(shown);
                if (anyDecoded(*good, *empty, texts[k])) ++decoded;
            }
        }
    }
    EXPECT_GE(decoded, leastDecodedCalls(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, FailedStatus, ::testing::ValuesIn(apptest::builtWindows()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return apptest::caseName(info.param);
                         });

}  // namespace
