#pragma once

// Every view of every window: the window as it opens and each view the user brings up in
// it without any tag, one after the other on the same window, on a board with the newest
// library and on one with an older library and firmware, which lays some windows out
// without the rows of the calls it lacks. The tests over what every view shows stand on
// this walk.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSet>
#include <QString>
#include <QTabBar>
#include <QTextEdit>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/product_catalogue.hpp"
#include "every_window.hpp"
#include "loop_bound.hpp"
#include "widgets/hex_entry_box.hpp"

namespace apptest {

// Qt's own compound controls: their children are their parts, not controls of the form.
inline bool holdsControls(const QWidget* w) {
    return !(qobject_cast<const QAbstractScrollArea*>(w) ||
             qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
             qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
             qobject_cast<const QTabBar*>(w) || qobject_cast<const QAbstractSlider*>(w));
}

// The controls under `parent` the user can see, leaving out windows of their own.
inline std::vector<const QWidget*> shownChildren(const QWidget* window, const QWidget* parent) {
    std::vector<const QWidget*> shown;
    for (const QWidget* c : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!c->isWindow() && c->isVisibleTo(window)) shown.push_back(c);
    }
    return shown;
}

// The controls of the window the user can see.
inline QSet<const QWidget*> visibleControls(const QWidget* window) {
    QSet<const QWidget*> shown;
    for (const QWidget* c : window->findChildren<QWidget*>()) {
        if (!c->isWindow() && c->isVisibleTo(window)) shown.insert(c);
    }
    return shown;
}

// A control of a window, found again in another window of the same case by the names of
// the control and of its parents up to the window.
inline QString pathOf(const QWidget* window, const QObject* c) {
    QString path;
    for (; c && c != window; c = c->parent()) path = c->objectName() + QLatin1Char('/') + path;
    return path;
}

inline QWidget* controlAt(const QWidget* window, const QString& path) {
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (pathOf(window, c) == path) return c;
    }
    return nullptr;
}

// One choice, made as the user makes it: a page of a tab strip turned, an entry of a list
// picked (a pick sends `activated` after the new entry is current), an option or a check
// box clicked.
inline void choose(QWidget* c, int index) {
    if (auto* tabs = qobject_cast<QTabBar*>(c)) {
        tabs->setCurrentIndex(index);
    } else if (auto* list = qobject_cast<QComboBox*>(c)) {
        list->setCurrentIndex(index);
        emit list->activated(index);
    } else if (auto* button = qobject_cast<QAbstractButton*>(c)) {
        button->click();
    }
}

// The option of the group of `option` that is chosen, if any.
inline QAbstractButton* chosenOption(const QRadioButton* option) {
    if (const QButtonGroup* group = option->group()) return group->checkedButton();
    for (auto* other :
         option->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
        if (other->isChecked() && other->autoExclusive()) return other;
    }
    return nullptr;
}

// Told, while it lives, of each change the walks below make to a window, the views they
// hand on and the changes that take one back alike (a choice taken back, a panel closed):
// what must hold after any change of what a window shows, whichever way the view came.
class ChangeWatch {
  public:
    using Seen = std::function<void(const QString& change)>;
    explicit ChangeWatch(Seen seen) : previous_(std::exchange(current(), std::move(seen))) {}
    ~ChangeWatch() { current() = std::move(previous_); }
    ChangeWatch(const ChangeWatch&) = delete;
    ChangeWatch& operator=(const ChangeWatch&) = delete;

    static void changed(const QString& change) {
        if (current()) current()(change);
    }

  private:
    static Seen& current() {
        static Seen seen;
        return seen;
    }
    Seen previous_;
};

// A choice as the user reads it.
inline QString choiceText(const QWidget* c, int index) {
    if (const auto* tabs = qobject_cast<const QTabBar*>(c))
        return QStringLiteral("tab ") + tabs->tabText(index);
    if (const auto* list = qobject_cast<const QComboBox*>(c))
        return c->objectName() + QStringLiteral(" = \"") + list->itemText(index) + QLatin1Char('"');
    return QStringLiteral("clicked ") + c->objectName();
}

// What the user reads of each control he can see, and whether it takes his input.
using ShownState = std::map<const QWidget*, std::pair<bool, QString>>;

inline QString ownText(const QWidget* c) {
    if (const auto* l = qobject_cast<const QLabel*>(c)) return l->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(c)) return b->text();
    if (const auto* g = qobject_cast<const QGroupBox*>(c)) return g->title();
    if (const auto* e = qobject_cast<const QLineEdit*>(c)) return e->displayText();
    if (const auto* list = qobject_cast<const QComboBox*>(c)) return list->currentText();
    if (const auto* t = qobject_cast<const QTextEdit*>(c)) return t->toPlainText();
    if (const auto* pt = qobject_cast<const QPlainTextEdit*>(c)) return pt->toPlainText();
    return {};
}

inline ShownState shownState(const QWidget* window) {
    ShownState shown;
    for (const QWidget* c : visibleControls(window)) shown[c] = {c->isEnabled(), ownText(c)};
    return shown;
}

// A walk over the views of one window. What it does to the window it repeats, in the same
// order, on a shadow of the window: the same window case opened in a program of its own,
// where each choice of an option or a list is made first with the board watched. A choice
// whose change calls the board would start an exchange in a view meant to be shown without
// any tag: the walk leaves it out.
class ViewWalk {
  public:
    explicit ViewWalk(core::ToolWindow* w) : w_(w) {}
    ~ViewWalk() {
        if (shadow_) shadow_->program.close(shadow_->window.kind);
    }
    ViewWalk(const ViewWalk&) = delete;
    ViewWalk& operator=(const ViewWalk&) = delete;

    // Makes the choice on the window (the shadow repeats it when next asked).
    void act(QWidget* c, int index) {
        history_.push_back({pathOf(w_, c), index});
        choose(c, index);
        ChangeWatch::changed(choiceText(c, index));
    }

    // Makes the choice on the window unless, made on the shadow, it called the board; true
    // when it was made.
    bool actUnlessItCalls(QWidget* c, int index) {
        const Step step{pathOf(w_, c), index};
        if (callsOnShadow(step)) return false;
        history_.push_back(step);
        ++shadow_->replayed;
        choose(c, index);
        ChangeWatch::changed(choiceText(c, index));
        return true;
    }

    // Turns the pages of the window's tab strips until `c` shows; false when no page shows it.
    bool bringUp(const QWidget* c) {
        if (c->isVisibleTo(w_)) return true;
        for (QTabBar* tabs : w_->findChildren<QTabBar*>()) {
            for (int i = 0; i < tabs->count(); ++i) {
                act(tabs, i);
                if (c->isVisibleTo(w_)) return true;
            }
        }
        return false;
    }

    // Controls a walk of its own chooses: they are left out of the walk of choices.
    void chosenElsewhere(const QWidget* c) { walked_.insert(pathOf(w_, c)); }

    // In the view shown as `view`, each choice of each option and list that no view before
    // showed, each made and then taken back: the choices that change what the window shows
    // (which controls show, their texts, whether they take input) are views, handed to
    // `show`. A choice that a check box holds off is made with the box ticked.
    void everyChoice(const std::function<void(const QString&)>& show, const QString& under = {},
                     bool throughCheckBoxes = true) {
        std::vector<QWidget*> heldOff;
        for (QWidget* c : newChoices()) {
            if (!c->isEnabled()) {
                heldOff.push_back(c);
                continue;
            }
            walked_.insert(pathOf(w_, c));
            if (auto* list = qobject_cast<QComboBox*>(c)) {
                for (int i = 0; i < list->count(); ++i) {
                    if (i == list->currentIndex()) continue;
                    tryChoice(list, i, list, list->currentIndex(),
                              under + list->objectName() + QStringLiteral(" = \"") +
                                  list->itemText(i) + QLatin1Char('"'),
                              show);
                }
            } else if (auto* option = qobject_cast<QRadioButton*>(c)) {
                QAbstractButton* chosen = chosenOption(option);
                // An option chosen is the view already; with none chosen in its group, no
                // click takes the choice back.
                if (option->isChecked() || !chosen) continue;
                tryChoice(option, 0, chosen, 0,
                          under + QStringLiteral("option ") + option->objectName() +
                              QStringLiteral(" \"") + option->text() + QLatin1Char('"'),
                          show);
            }
        }
        if (!throughCheckBoxes) return;
        auto stillHeldOff = [this, &heldOff] {
            return std::any_of(heldOff.begin(), heldOff.end(),
                               [this](const QWidget* c) { return !walked_.count(pathOf(w_, c)); });
        };
        for (QCheckBox* box : w_->findChildren<QCheckBox*>()) {
            if (!stillHeldOff()) break;
            if (!box->isVisibleTo(w_) || !box->isEnabled()) continue;
            const QString ticked =
                (box->isChecked() ? QStringLiteral("unticked ") : QStringLiteral("ticked ")) +
                box->objectName() + QStringLiteral(", ");
            if (!actUnlessItCalls(box, 0)) continue;
            if (std::any_of(heldOff.begin(), heldOff.end(),
                            [](const QWidget* c) { return c->isEnabled(); }))
                everyChoice(show, under + ticked, false);
            EXPECT_TRUE(actUnlessItCalls(box, 0))
                << box->objectName().toStdString() << " clicked back calls the board";
        }
    }

  private:
    struct Step {
        QString path;
        int index;
    };
    struct Shadow {
        Program program;
        // Never shown: the shadow window takes no activation, nor the keyboard, from the
        // window walked.
        QWidget host;
        WindowCase window;
        core::ToolWindow* open = nullptr;
        std::size_t replayed = 0;
    };

    // The options and lists the window shows that the walk has not chosen yet.
    std::vector<QWidget*> newChoices() const {
        std::vector<QWidget*> found;
        for (QWidget* c : w_->findChildren<QWidget*>()) {
            if ((qobject_cast<QRadioButton*>(c) || qobject_cast<QComboBox*>(c)) &&
                c->isVisibleTo(w_) && !walked_.count(pathOf(w_, c)))
                found.push_back(c);
        }
        return found;
    }

    // Makes the choice `index` of `c`, shows it as `view` when it changes what the window
    // shows, and takes it back with the choice `backIndex` of `back`.
    void tryChoice(QWidget* c, int index, QWidget* back, int backIndex, const QString& view,
                   const std::function<void(const QString&)>& show) {
        const QSet<const QWidget*> shown = visibleControls(w_);
        ShownState before = shownState(w_);
        if (!actUnlessItCalls(c, index)) return;
        ShownState after = shownState(w_);
        before.erase(c);
        after.erase(c);
        if (after != before) show(view);
        EXPECT_TRUE(actUnlessItCalls(back, backIndex))
            << pathOf(w_, back).toStdString() << " taken back calls the board";
        // Taken back, a choice may leave a text of its own (the RdReg register's caption):
        // the same controls show again all the same.
        EXPECT_TRUE(visibleControls(w_) == shown)
            << view.toStdString() << " taken back did not bring the view back";
    }

    // Whether the step, made on the shadow after every step the window had, calls the board.
    bool callsOnShadow(const Step& step) {
        if (!shadow_) {
            shadow_ = std::make_unique<Shadow>();
            shadow_->program.tc.ctx->windows().setHost(
                [host = &shadow_->host](core::ToolWindow* w) { w->setParent(host); });
            const core::ProgramValues& values = w_->ctx().values;
            shadow_->program.tc.values().DllRevisionNumber = values.DllRevisionNumber;
            shadow_->program.tc.values().McuRevisionText = values.McuRevisionText;
            QFile products(
                QDir(w_->ctx().programFolder()).filePath(QLatin1String(core::kProductsFileName)));
            if (products.open(QIODevice::ReadOnly))
                shadow_->program.useProductsFile(products.readAll());
            const QString product = values.SelectedProduct.Reference;
            const auto family = core::productFamily(product);
            shadow_->window = {w_->kind(),
                               family && family->window == w_->kind() ? product : QString()};
        }
        Shadow& s = *shadow_;
        if (!s.open) {
            s.program.tc.ui.allowAnyMessage();
            s.program.tc.ui.cancelAnyDialog();
            s.open = s.program.open(s.window);
            s.replayed = 0;
            if (!s.open) {
                ADD_FAILURE() << "the shadow of " << w_->objectName().toStdString()
                              << " does not open";
                return true;
            }
        }
        for (; s.replayed < history_.size(); ++s.replayed) {
            if (QWidget* c = controlAt(s.open, history_[s.replayed].path))
                choose(c, history_[s.replayed].index);
        }
        QWidget* c = controlAt(s.open, step.path);
        if (!c) {
            ADD_FAILURE() << step.path.toStdString() << " is not in the shadow";
            return true;
        }
        int calls = 0;
        {
            testsupport::LoopBound bound(s.open, 100, "calls");
            s.program.watched.before = [&calls, &bound](reader::ReaderFunction, std::string_view) {
                ++calls;
                bound.pass();
            };
            choose(c, step.index);
            QCoreApplication::processEvents();
            s.program.watched.before = nullptr;
        }
        if (calls == 0) return false;
        // The shadow has made a call the window must not: it opens afresh for the next step.
        s.program.close(s.window.kind);
        s.open = nullptr;
        return true;
    }

    core::ToolWindow* w_;
    std::vector<Step> history_;
    std::set<QString> walked_;
    std::unique_ptr<Shadow> shadow_;
};

// Brings up each view of the window that the user chooses without any tag, one after the
// other, and hands each to `visit` with its name: the window as it opens, each page of a
// tab strip, each command of the console's list (each shows its own panel, titled) and,
// under the console's Protocol Select, each protocol (each shows its own parameter lists
// and titles), and then the first protocol again, after all the others; in each of these
// views, each choice of an option or a list entry that no view before showed and that
// changes what the window shows, taken back after it; each check box that brings up
// controls of its own when clicked (a loop's count, say), clicked and then clicked back,
// with the choices it brings up; each mask length box at its longest mask, whose bytes
// then all show; then the views that `more` brings up, each handed to the `show` it is
// given. The number of views.
using MoreViews =
    std::function<void(core::ToolWindow*, const std::function<void(const QString&)>& show)>;

template <class Visit>
int forEveryView(core::ToolWindow* w, Visit visit, const MoreViews& more = nullptr) {
    int views = 0;
    auto show = [&views, &visit](const QString& view) {
        QCoreApplication::processEvents();
        SCOPED_TRACE(view.toStdString());
        ++views;
        visit(view);
    };
    ViewWalk walk(w);
    auto showWithChoices = [&show, &walk](const QString& view, const QString& under = {}) {
        show(view);
        walk.everyChoice(show, under);
    };
    auto* list = w->findChild<QComboBox*>(QStringLiteral("cboTQ73RN_CommandList"));
    auto protocol = [w](int p) {
        return w->findChild<QRadioButton*>(QStringLiteral("OptProtocolCode_%1").arg(p));
    };
    // The command list and its protocols have their views in the order of their entries.
    if (list) walk.chosenElsewhere(list);
    for (int p = 0; protocol(p); ++p) walk.chosenElsewhere(protocol(p));

    showWithChoices(QStringLiteral("as opened"));
    for (QTabBar* tabs : w->findChildren<QTabBar*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            walk.act(tabs, i);
            showWithChoices(QStringLiteral("tab ") + tabs->tabText(i));
        }
    }
    if (list) {
        for (int i = 0; i < list->count(); ++i) {
            walk.act(list, i);
            showWithChoices(list->itemText(i));
            QRadioButton* first = nullptr;
            for (int p = 0; protocol(p); ++p) {
                if (!protocol(p)->isVisible()) continue;
                if (!first) first = protocol(p);
                walk.act(protocol(p), 0);
                showWithChoices(list->itemText(i) + QStringLiteral(", ") + protocol(p)->text());
            }
            if (first) {
                walk.act(first, 0);
                showWithChoices(list->itemText(i) + QStringLiteral(", ") + first->text() +
                                QStringLiteral(" again"));
            }
        }
    }
    // The pages the walk so far leaves shown come back for the views after these.
    std::vector<std::pair<QTabBar*, int>> pages;
    for (QTabBar* tabs : w->findChildren<QTabBar*>())
        pages.emplace_back(tabs, tabs->currentIndex());
    for (QCheckBox* box : w->findChildren<QCheckBox*>()) {
        if (!walk.bringUp(box) || !box->isEnabled()) continue;
        const QSet<const QWidget*> before = visibleControls(w);
        const QString view =
            (box->isChecked() ? QStringLiteral("unticked ") : QStringLiteral("ticked ")) +
            box->objectName();
        walk.act(box, 0);
        if (visibleControls(w) != before) showWithChoices(view, view + QStringLiteral(", "));
        walk.act(box, 0);
    }
    for (auto* box : w->findChildren<widgets::HexEntryBox*>()) {
        if (box->kind() != widgets::HexEntryBox::Kind::MaskLength || !walk.bringUp(box)) continue;
        const QString was = box->text();
        box->setText(QStringLiteral("40"));
        box->commit();
        ChangeWatch::changed(box->objectName() + QStringLiteral(" 40"));
        show(box->objectName() + QStringLiteral(" 40"));
        box->setText(was);
        box->commit();
        ChangeWatch::changed(box->objectName() + QStringLiteral(" ") + was);
    }
    for (const auto& [tabs, page] : pages) walk.act(tabs, page);
    if (more) more(w, show);
    return views;
}

// The buttons that open a page-write panel, each laying it out for its own command and
// giving its Write button the command's caption: the ISO15693 window's eight, the
// ISO14443-A window's four (two in each mode) and the ISO14443-B window's one.
inline constexpr const char* kPanelSetUps[] = {
    "cmdWriteSingleBlock",
    "cmdWriteAFI",
    "cmdWriteDSFID",
    "cmdWriteKill",
    "cmdKill",
    "cmdWriteSectorPassword",
    "cmdLockSectorPassword",
    "cmdPresentSectorPassword",
    "cmd_ISO14443A_Write",
    "cmd_ISO14443A_Write_compatibility",
    "cmd_ISO14443A_TOPAZ_Write_E",
    "cmd_ISO14443A_TOPAZ_Write_NE",
    "cmd_ISO14443B_Write",
};

// The write set-ups of the tag windows, on one board: the five of the three ISO15693
// products with a kill frame and the six of the five with a password frame, two in either
// mode of the ISO14443-A window and one for each of the five memory-tag products of the
// ISO14443-B window.
inline constexpr int kWriteSetUps = 3 * 5 + 5 * 6 + 2 * 2 + 5;

// After the walk's views, each write set-up the window shows, with its panel open; the
// panel's Cancel closes it again before the next.
inline int forEveryWriteSetUp(core::ToolWindow* w,
                              const std::function<void(const QString&)>& show) {
    int shown = 0;
    for (const char* name : kPanelSetUps) {
        auto* setUp = w->findChild<QAbstractButton*>(QLatin1String(name));
        if (!setUp || !setUp->isVisibleTo(w) || !setUp->isEnabled()) continue;
        setUp->click();
        ChangeWatch::changed(QStringLiteral("clicked ") + setUp->objectName());
        show(QStringLiteral("set-up %1 %2")
                 .arg(setUp->objectName(), QLatin1Char('"') + setUp->text() + QLatin1Char('"')));
        ++shown;
        auto* cancel = w->findChild<QAbstractButton*>(QStringLiteral("cmdCancelWriteTest"));
        EXPECT_TRUE(cancel && cancel->isVisibleTo(w)) << name << " opened no panel";
        if (!cancel) continue;
        cancel->click();
        ChangeWatch::changed(QStringLiteral("clicked ") + cancel->objectName());
    }
    return shown;
}

// The reads of a tab strip's page that bring up the read view beside the page (the
// ISO15693 window's User Mode page hides the view until a read on it), with the boxes of
// their block range.
struct PageRead {
    const char* button;
    const char* from;
    const char* to;
};
inline constexpr PageRead kPageReads[] = {{"cmdReadUser", "txtUserAddress_0", "txtUserAddress_1"}};

// Each page read the window has, made on its page as the user makes it, of the first two
// blocks, the read view then shown with their lines; the window's pages as they were again
// after it. The number of reads shown.
inline int forEveryPageRead(core::ToolWindow* w, const std::function<void(const QString&)>& show) {
    int shown = 0;
    for (const PageRead& r : kPageReads) {
        auto* read = w->findChild<QAbstractButton*>(QLatin1String(r.button));
        if (!read) continue;
        std::vector<std::pair<QTabBar*, int>> pages;
        QString page;
        for (QTabBar* tabs : w->findChildren<QTabBar*>()) {
            pages.emplace_back(tabs, tabs->currentIndex());
            for (int i = 0; i < tabs->count() && !read->isVisibleTo(w); ++i)
                tabs->setCurrentIndex(i);
            page +=
                QStringLiteral("tab ") + tabs->tabText(tabs->currentIndex()) + QStringLiteral(", ");
        }
        QCoreApplication::processEvents();
        ChangeWatch::changed(page);
        EXPECT_TRUE(read->isVisibleTo(w) && read->isEnabled()) << r.button << " cannot be clicked";
        if (!read->isVisibleTo(w) || !read->isEnabled()) continue;
        for (const auto& [name, block] : {std::pair{r.from, "0"}, std::pair{r.to, "1"}}) {
            auto* box = w->findChild<widgets::HexEntryBox*>(QLatin1String(name));
            EXPECT_NE(box, nullptr) << name;
            if (!box) continue;
            box->setText(QLatin1String(block));
            box->commit();
        }
        read->click();
        QCoreApplication::processEvents();
        ChangeWatch::changed(QStringLiteral("clicked ") + read->objectName());
        auto* view = w->findChild<QWidget*>(QStringLiteral("lstReadView"));
        EXPECT_TRUE(view && view->isVisibleTo(w)) << r.button << " brought up no read view";
        show(page + QStringLiteral("read %1 \"%2\"").arg(read->objectName(), read->text()));
        ++shown;
        for (const auto& [tabs, index] : pages) tabs->setCurrentIndex(index);
        QCoreApplication::processEvents();
        ChangeWatch::changed(QStringLiteral("pages as they were"));
    }
    return shown;
}

// The views that an action brings up after the walk's: each write set-up with its panel
// open, then each page read with its read view. The number of write set-ups.
inline int forEveryActionView(core::ToolWindow* w,
                              const std::function<void(const QString&)>& show) {
    const int setUps = forEveryWriteSetUp(w, show);
    forEveryPageRead(w, show);
    return setUps;
}

// A board the walk lays the windows out for.
struct Board {
    int dllRevision;
    const char* mcuRevision;
};
inline constexpr Board kBoards[] = {{51, "1.4.1"}, {4, "1.3.0"}};

inline void useBoard(Program& program, const Board& board) {
    program.tc.values().DllRevisionNumber = board.dllRevision;
    program.tc.values().McuRevisionText = QString::fromLatin1(board.mcuRevision);
}

// Walks every view of every window of `program` on its board as it stands, handing each to
// `visit(const WindowCase&, core::ToolWindow*, const QString& view)`, and the views that
// `more` brings up after them.
template <class Visit>
void forEveryViewOfEveryWindow(Program& program, Visit visit, const MoreViews& more = nullptr) {
    int views = 0;
    const int windows =
        program.forEveryWindow([&views, &visit, &more](const WindowCase& c, core::ToolWindow* w) {
            views += forEveryView(
                w, [&](const QString& view) { visit(c, w, view); }, more);
        });
    // At the least: 24 windows as they open, the two pages of 8 ISO15693 products, the
    // console's 9 list entries and the 8 protocols of its Protocol Select.
    EXPECT_GE(windows, 24);
    EXPECT_GE(views, 24 + 16 + 9 + 8);
}

}  // namespace apptest
