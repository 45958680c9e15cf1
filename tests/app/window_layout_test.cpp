// No control of any window the program opens covers another or reaches past its parent,
// and no caption (nor the text of a short entry box) is cut short by its control. A control given
// the wrong place or size still works when clicked, so only its shape tells: every view of every
// window is walked, and what the user sees of each visible control is compared with what he sees of
// its siblings, and the whole of each caption with the room its control draws it in.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "every_view.hpp"
#include "reviewed_file.hpp"
#include "run_pause.hpp"
#include "screen_unpainted.hpp"
#include "sending_buttons.hpp"

namespace {

using apptest::holdsControls;
using apptest::shownChildren;

// Controls a form lays over one another on purpose: the two names, and why.
struct OnPurpose {
    const char* first;
    const char* second;
    const char* reason;
};
const OnPurpose kOnPurpose[] = {
    {"ShapTagDetected_0", "ShapTagDetected_1",
     "a detection's two lamps share one place: the blue one that tells a tag was found lies "
     "over the grey one"},
    {"chkLoopOnScript", "txtLOOPnumber",
     "the script window's own places give the check box 15 twips more height than the row "
     "pitch: the count box's top border lies on the empty foot of the check box"},
    {"cmd_Auto_Detection_Process", "cmdStopLoop",
     "during a loop its Stop button lies over the start button it stands for"},
    {"lstReadView", "fraPageWrite",
     "a write over a range shows the emptied memory view under its panel, which stays on top "
     "until the write ends and then goes"},
};

// Boxes a form sets edge to edge on purpose, by the name their indexed names share.
const char* const kTouchOnPurpose[] = {
    // the mask's bytes read as one number, each box just wide enough for its two digits
    "txtInventoryMaskValue_",
};

// A control drawn with a border of its own: two of them set edge to edge read as one box.
// Check boxes, radio buttons and plain labels draw nothing at their edges; lines and group
// frames join on purpose.
bool bordered(const QWidget* w) {
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->frameShape() != QFrame::NoFrame || l->autoFillBackground();
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) return false;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractScrollArea*>(w);
}

bool touchOnPurpose(const QWidget* a, const QWidget* b) {
    return std::any_of(std::begin(kTouchOnPurpose), std::end(kTouchOnPurpose),
                       [&](const char* name) {
                           return a->objectName().startsWith(QLatin1String(name)) &&
                                  b->objectName().startsWith(QLatin1String(name));
                       });
}

// Two bordered controls with no pixel between them.
bool touch(const QWidget* a, const QRect& ra, const QWidget* b, const QRect& rb) {
    return bordered(a) && bordered(b) && ra.adjusted(-1, -1, 1, 1).intersects(rb) &&
           !touchOnPurpose(a, b);
}

bool onPurpose(const QWidget* a, const QWidget* b) {
    const auto is = [](const QWidget* w, const char* name) {
        return w->objectName() == QLatin1String(name);
    };
    return std::any_of(std::begin(kOnPurpose), std::end(kOnPurpose), [&](const OnPurpose& p) {
        return (is(a, p.first) && is(b, p.second)) || (is(a, p.second) && is(b, p.first));
    });
}

// Where a label lays out its text or picture, in its own coordinates, the way it does
// itself: inside its margin and indent, by its alignment, wrapped when it wraps. `area` is
// the part of the label it draws in and cuts at; `ink` is what it lays out, uncut (null
// while the label holds nothing).
struct LabelLayout {
    QRect area;
    QRect ink;
};

LabelLayout labelLayout(const QLabel* l) {
    const int margin = l->margin();
    QRect area = l->contentsRect().adjusted(margin, margin, -margin, -margin);
    const Qt::Alignment align = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
    int indent = l->indent();
    if (indent < 0 && l->frameWidth() > 0)
        indent = l->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin;
    if (indent > 0) {
        if (align & Qt::AlignLeft) area.setLeft(area.left() + indent);
        if (align & Qt::AlignRight) area.setRight(area.right() - indent);
        if (align & Qt::AlignTop) area.setTop(area.top() + indent);
        if (align & Qt::AlignBottom) area.setBottom(area.bottom() - indent);
    }
    if (!l->pixmap().isNull()) {
        return {area, QStyle::alignedRect(l->layoutDirection(), align,
                                          l->pixmap().deviceIndependentSize().toSize(), area)};
    }
    if (l->text().isEmpty()) return {area, QRect()};
    if (l->textFormat() == Qt::RichText ||
        (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()))) {
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        doc.setDocumentMargin(0);
        doc.setHtml(l->text());
        if (l->wordWrap()) doc.setTextWidth(area.width());
        return {area, QStyle::alignedRect(l->layoutDirection(), align, doc.size().toSize(), area)};
    }
    int flags = static_cast<int>(align);
    if (l->wordWrap()) flags |= Qt::TextWordWrap;
    if (l->buddy()) flags |= Qt::TextShowMnemonic;
    return {area, l->fontMetrics().boundingRect(area, flags, l->text())};
}

// What the user sees of a label: the box it fills or frames, else its text or picture as
// far as the label shows it. A label still empty keeps its whole box for the text a run
// shows in it.
QRect labelInk(const QLabel* l) {
    if (l->frameShape() != QFrame::NoFrame || l->autoFillBackground()) return l->rect();
    const QRect ink = labelLayout(l).ink;
    return ink.isNull() ? l->rect() : ink & l->rect();
}

// The style option a control paints itself with. Qt keeps the function that fills it
// protected; a member pointer taken through a class that opens it reaches it.
template <class Option, class Control>
Option paintOption(const Control* c) {
    struct Open : Control {
        using Control::initStyleOption;
    };
    Option option;
    (c->*&Open::initStyleOption)(&option);
    return option;
}

// Where a group frame draws its title, in its own coordinates; null for a frame without one.
QRect groupTitle(const QWidget* w) {
    const auto* g = qobject_cast<const QGroupBox*>(w);
    if (!g || g->title().isEmpty()) return {};
    const auto option = paintOption<QStyleOptionGroupBox>(g);
    return g->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g);
}

// What the user sees of a control, in its parent's coordinates.
QRect seen(const QWidget* c) {
    if (const auto* l = qobject_cast<const QLabel*>(c)) return labelInk(l).translated(c->pos());
    return c->geometry();
}

// Two group frames may share a border line: what they have in common then stays clear of
// what either frame holds.
bool bordersMeet(const QWidget* a, const QWidget* b, const QRect& common) {
    if (!qobject_cast<const QGroupBox*>(a) || !qobject_cast<const QGroupBox*>(b)) return false;
    return !common.intersects(a->contentsRect().translated(a->pos())) &&
           !common.intersects(b->contentsRect().translated(b->pos()));
}

QFrame::Shape lineShape(const QWidget* w) {
    const auto* f = qobject_cast<const QFrame*>(w);
    return f ? f->frameShape() : QFrame::NoFrame;
}

// A connector is drawn as a vertical and a horizontal line that join: one of them ends on
// the other. Lines that cross each other, or a line through any other control, are faults.
bool linesJoin(const QWidget* a, const QWidget* b, const QRect& common) {
    if (lineShape(b) == QFrame::VLine) std::swap(a, b);
    if (lineShape(a) != QFrame::VLine || lineShape(b) != QFrame::HLine) return false;
    const QRect v = a->geometry();
    const QRect h = b->geometry();
    const QPoint at = common.topLeft();
    return common.size() == QSize(1, 1) &&
           (at == v.topLeft() || at == v.bottomLeft() || at == h.topLeft() || at == h.topRight());
}

std::string describe(const QWidget* c, const QRect& r) {
    return c->objectName().toStdString() + " (" + c->metaObject()->className() + ") at " +
           std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

// A grid that cannot scroll one way shows every cell whole that way: a row or a column
// past its room would hold what no one ever sees.
void checkCells(const QWidget* c) {
    const auto* grid = qobject_cast<const QTableView*>(c);
    if (!grid || !grid->model()) return;
    const QRect room = grid->viewport()->rect();
    const bool rowsFixed = grid->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
    const bool columnsFixed = grid->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
    const QAbstractItemModel* model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            if (grid->isRowHidden(row) || grid->isColumnHidden(column)) continue;
            const QRect cell = grid->visualRect(model->index(row, column));
            const bool inRows = cell.top() >= room.top() && cell.bottom() <= room.bottom();
            const bool inColumns = cell.left() >= room.left() && cell.right() <= room.right();
            EXPECT_TRUE((!rowsFixed || inRows) && (!columnsFixed || inColumns))
                << describe(c, cell) << ": cell " << row << "," << column
                << " lies past the grid's room " << describe(c, room);
        }
    }
}

// Every visible control under `parent` lies inside it, clear of its title, and no two of
// its visible controls cover each other or, bordered, touch; the same again inside each
// control that holds others.
int checkShape(const QWidget* window, const QWidget* parent) {
    struct Seen {
        const QWidget* control;
        QRect rect;
    };
    std::vector<Seen> shown;
    for (const QWidget* c : shownChildren(window, parent)) {
        // A label's whole box too, empty or not: a longer answer written into it later
        // would be cut at the parent's edge.
        EXPECT_TRUE(parent->rect().contains(c->geometry()))
            << describe(c, c->geometry()) << " reaches past " << describe(parent, parent->rect());
        const QRect r = seen(c);
        if (!r.isEmpty()) shown.push_back({c, r});
    }
    const QRect title = groupTitle(parent);
    int checked = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Seen& a = shown[i];
        ++checked;
        EXPECT_TRUE(parent->rect().contains(a.rect))
            << describe(a.control, a.rect) << " reaches past " << describe(parent, parent->rect());
        EXPECT_FALSE(a.rect.intersects(title))
            << describe(a.control, a.rect) << " covers the title of " << describe(parent, title);
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const Seen& b = shown[j];
            const QRect common = a.rect & b.rect;
            if (common.isEmpty()) {
                EXPECT_FALSE(touch(a.control, a.rect, b.control, b.rect))
                    << describe(a.control, a.rect) << " and " << describe(b.control, b.rect)
                    << " touch in " << parent->objectName().toStdString()
                    << ": no gap shows where one ends";
                continue;
            }
            if (bordersMeet(a.control, b.control, common) ||
                linesJoin(a.control, b.control, common) || onPurpose(a.control, b.control))
                continue;
            ADD_FAILURE() << describe(a.control, a.rect) << " and " << describe(b.control, b.rect)
                          << " cover each other in " << parent->objectName().toStdString();
        }
        checkCells(a.control);
        if (holdsControls(a.control)) checked += checkShape(window, a.control);
    }
    return checked;
}

// The kinds of control whose captions are checked, and the least number of captions of
// each kind a walk over every view of every window checks.
enum CaptionKind {
    kLabel,
    kPushButton,
    kCheckBox,
    kRadioButton,
    kGroupTitle,
    kShortBox,
    kComboBox,
    kCaptionKinds
};
struct CaptionKindEntry {
    const char* name;
    int least;
};
constexpr CaptionKindEntry kCaptionKind[kCaptionKinds] = {
    {"label", 400},       {"push button", 400},     {"check box", 100},     {"radio button", 150},
    {"group title", 100}, {"short entry box", 200}, {"drop-down list", 20},
};

struct Captions {
    std::array<int, kCaptionKinds> byKind{};
    int total() const { return std::accumulate(byKind.begin(), byKind.end(), 0); }
    Captions& operator+=(const Captions& other) {
        for (std::size_t k = 0; k < byKind.size(); ++k) byKind[k] += other.byKind[k];
        return *this;
    }
};

// Where a control lays out the whole of its caption, and the room it draws it in: what
// lies outside the room is cut. Both in the control's own coordinates, by the style's
// own measures.
struct CaptionPlace {
    CaptionKind kind;
    QRect room;
    QRect caption;
};

CaptionPlace buttonCaption(CaptionKind kind, const QAbstractButton* b,
                           const QStyleOptionButton& option, QStyle::SubElement contents,
                           Qt::Alignment align) {
    const QRect room = b->style()->subElementRect(contents, &option, b);
    const QSize size = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
    return {kind, room, QStyle::alignedRect(b->layoutDirection(), align, size, room)};
}

// The boxes of a byte, a bit, an address or a count: as long as they may hold, they show
// their whole text, whichever digits it has. Longer boxes (frames, answers) scroll.
constexpr int kShortBoxLength = 8;

std::optional<CaptionPlace> shortBoxText(const QLineEdit* e) {
    if (e->maxLength() > kShortBoxLength) return std::nullopt;
    const QFontMetrics metrics = e->fontMetrics();
    int widest = 0;
    for (const QChar digit : QStringLiteral("0123456789ABCDEF"))
        widest = std::max(widest, metrics.horizontalAdvance(digit));
    const auto option = paintOption<QStyleOptionFrame>(e);
    // The box draws its text inside its contents and its text margins, two pixels in from
    // either side.
    constexpr int kTextInset = 2;
    const QRect room = e->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, e)
                           .marginsRemoved(e->textMargins())
                           .adjusted(kTextInset, 0, -kTextInset, 0);
    const QSize text(widest * e->maxLength(), room.height());
    return CaptionPlace{kShortBox, room,
                        QStyle::alignedRect(e->layoutDirection(), e->alignment(), text, room)};
}

// Nothing for a control that shows no caption.
std::optional<CaptionPlace> captionPlace(const QWidget* c) {
    if (const auto* l = qobject_cast<const QLabel*>(c)) {
        const LabelLayout laid = labelLayout(l);
        if (laid.ink.isNull()) return std::nullopt;
        return CaptionPlace{kLabel, laid.area, laid.ink};
    }
    if (qobject_cast<const QGroupBox*>(c)) {
        const QRect title = groupTitle(c);
        if (title.isNull()) return std::nullopt;
        return CaptionPlace{kGroupTitle, c->rect(), title};
    }
    if (const auto* e = qobject_cast<const QLineEdit*>(c)) return shortBoxText(e);
    if (const auto* combo = qobject_cast<const QComboBox*>(c)) {
        // The item shown, in the list's own field beside its arrow; the height of a line
        // of its font at least, so that no line is cut across.
        if (combo->currentText().isEmpty()) return std::nullopt;
        const auto option = paintOption<QStyleOptionComboBox>(combo);
        const QRect room = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxEditField, combo);
        const QSize text(1, combo->fontMetrics().height());
        return CaptionPlace{
            kComboBox, room,
            QStyle::alignedRect(combo->layoutDirection(), Qt::AlignVCenter, text, room)};
    }
    const auto* button = qobject_cast<const QAbstractButton*>(c);
    if (!button || button->text().isEmpty()) return std::nullopt;
    if (const auto* b = qobject_cast<const QPushButton*>(c)) {
        return buttonCaption(kPushButton, b, paintOption<QStyleOptionButton>(b),
                             QStyle::SE_PushButtonContents, Qt::AlignCenter);
    }
    if (const auto* b = qobject_cast<const QCheckBox*>(c)) {
        return buttonCaption(kCheckBox, b, paintOption<QStyleOptionButton>(b),
                             QStyle::SE_CheckBoxContents, Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (const auto* b = qobject_cast<const QRadioButton*>(c)) {
        return buttonCaption(kRadioButton, b, paintOption<QStyleOptionButton>(b),
                             QStyle::SE_RadioButtonContents, Qt::AlignLeft | Qt::AlignVCenter);
    }
    ADD_FAILURE() << describe(c, c->geometry()) << " has a caption the check does not measure";
    return std::nullopt;
}

// The whole caption of every visible label, button, check box, radio button and group
// frame fits in the room its control draws it in; the same again inside each control that
// holds others. A label's caption is its text or picture as it lays it out: a label that
// wraps wraps at its room's width, so its caption overruns only by a word longer than a
// line or by more lines than its room holds; a text centred in a room narrower than it
// spills out on both sides and is cut on both.
Captions checkFit(const QWidget* window, const QWidget* parent) {
    Captions checked;
    for (const QWidget* c : shownChildren(window, parent)) {
        if (const std::optional<CaptionPlace> place = captionPlace(c)) {
            ++checked.byKind[place->kind];
            EXPECT_TRUE(place->room.contains(place->caption))
                << describe(c, place->caption) << " is cut at its room " << describe(c, place->room)
                << " in " << parent->objectName().toStdString();
        }
        if (holdsControls(c)) checked += checkFit(window, c);
    }
    return checked;
}

// Every view of every window, each write set-up's panel open among them, on each board of
// the walk; `enough` checks that `check` has checked enough on each board.
template <class Check, class Enough>
void checkEveryViewOfEveryWindow(Check check, Enough enough) {
    apptest::Program program;
    for (const apptest::Board& board : apptest::kBoards) {
        SCOPED_TRACE("library revision " + std::to_string(board.dllRevision));
        apptest::useBoard(program, board);
        decltype(check(nullptr, nullptr)) checked{};
        apptest::forEveryViewOfEveryWindow(
            program,
            [&checked, &check](const apptest::WindowCase&, core::ToolWindow* w, const QString&) {
                checked += check(w, w);
            },
            apptest::forEveryActionView);
        enough(checked);
    }
}

TEST(WindowLayout, NoVisibleControlCoversOrTouchesAnotherOrReachesPastItsParentInAnyView) {
    checkEveryViewOfEveryWindow(checkShape, [](int controls) { EXPECT_GT(controls, 2000); });
}

// A window drawn in a font larger than the one it was laid out for, or a box narrower than
// the text a view writes into it, cuts captions. The measures are the ones the style lays
// a caption out and cuts it by, so no pixel is allowed for rounding. The windows take the
// platform's default font, named in a failure: captions that fit one font may not fit
// another.
TEST(WindowLayout, EveryVisibleCaptionFitsItsControlInAnyView) {
    const QFontInfo font(QApplication::font());
    SCOPED_TRACE("drawn in " + font.family().toStdString() + " " +
                 std::to_string(font.pointSize()) + " pt");
    checkEveryViewOfEveryWindow(checkFit, [](const Captions& captions) {
        for (int k = 0; k < kCaptionKinds; ++k)
            EXPECT_GT(captions.byKind[k], kCaptionKind[k].least) << kCaptionKind[k].name;
    });
}

// What a run brings up (a verdict, a result caption, a loop's counter, a Stop control shown
// only while it runs) is laid out as well as what the views show: during each sending
// button's run, at its first pass of events, and after its click on a fresh window, no
// control covers another and every caption fits.
class WindowLayoutAfterClick : public ::testing::TestWithParam<apptest::WindowCase> {
  protected:
    // Reads where the controls stand and what their captions need, none of their pixels.
    testsupport::ScreenUnpainted unpainted;
};

TEST_P(WindowLayoutAfterClick, NoControlCoversAnotherAndEveryCaptionFits) {
    apptest::Program p;
    const std::vector<apptest::SendingButton> sending = apptest::sendingButtons(p, GetParam());
    if (sending.empty()) GTEST_SKIP() << "the window calls no board";
    int clicks = 0;
    for (const apptest::SendingButton& s : sending) {
        SCOPED_TRACE(s.where());
        core::ToolWindow* w = apptest::freshWindow(p, GetParam(), s.view);
        ASSERT_NE(w, nullptr);
        QAbstractButton* b = apptest::buttonOf(w, s);
        ASSERT_NE(b, nullptr);
        apptest::atFirstPause(
            w, [&] { apptest::clickWatched(p, w, b); },
            [w] {
                SCOPED_TRACE("during the run");
                checkShape(w, w);
                checkFit(w, w);
            });
        QCoreApplication::processEvents();
        if (!w->isClosing()) {
            checkShape(w, w);
            checkFit(w, w);
            ++clicks;
        }
        apptest::closeEveryWindow(p);
    }
    EXPECT_GT(clicks, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowLayoutAfterClick,
                         ::testing::ValuesIn(apptest::builtWindows()),
                         [](const ::testing::TestParamInfo<apptest::WindowCase>& info) {
                             return apptest::caseName(info.param);
                         });

// The bit boxes of one field (a name and an index, the bit's weight) stand with the most
// significant bit first: a row from the left, a column from the top, so that the bits read
// as the user types them make the value sent.
std::set<QString> checkBitOrder(const QWidget* window) {
    std::map<std::pair<const QWidget*, QString>, std::map<int, const QWidget*>> fields;
    for (const auto* box : window->findChildren<widgets::HexEntryBox*>()) {
        if (box->kind() != widgets::HexEntryBox::Kind::Bit || !box->isVisibleTo(window)) continue;
        const QString name = box->objectName();
        const qsizetype cut = name.lastIndexOf(QLatin1Char('_'));
        bool number = false;
        const int bit = name.mid(cut + 1).toInt(&number);
        if (cut < 0 || !number) continue;
        fields[{box->parentWidget(), name.left(cut)}][bit] = box;
    }
    std::set<QString> checked;
    for (const auto& [field, bits] : fields) {
        if (bits.size() < 2) continue;
        checked.insert(field.second);
        const QWidget* lower = nullptr;
        for (const auto& [bit, box] : bits) {
            if (lower) {
                const QPoint at = box->pos();
                const QPoint below = lower->pos();
                EXPECT_TRUE((at.y() == below.y() && at.x() < below.x()) ||
                            (at.x() == below.x() && at.y() < below.y()))
                    << describe(box, box->geometry()) << " does not stand before "
                    << describe(lower, lower->geometry());
            }
            lower = box;
        }
    }
    return checked;
}

TEST(WindowLayout, EveryFieldOfBitBoxesStandsMostSignificantBitFirst) {
    std::set<QString> checked;
    apptest::Program program;
    apptest::forEveryViewOfEveryWindow(
        program, [&checked](const apptest::WindowCase&, core::ToolWindow* w, const QString&) {
            checked.merge(checkBitOrder(w));
        });
    EXPECT_EQ(checked, (std::set<QString>{"txtBitsByte0", "txtBitsByte1", "txt_ISO14443B_ReqB_SN",
                                          "txt_ISO14443B_SN"}));
}

bool isLine(const QWidget* w) {
    const QFrame::Shape shape = lineShape(w);
    return shape == QFrame::HLine || shape == QFrame::VLine;
}

// The room round a line in which another line meets it: each line is placed in whole pixels
// from its own twips, so two that meet may stand a pixel apart.
QRect near(const QFrame* line) { return line->geometry().adjusted(-2, -2, 2, 2); }

// The control at each end of a connector that meets no other line of it: the one nearest to
// that end, within a few pixels, or none.
QStringList connectorEnds(const QWidget* window, const std::vector<const QFrame*>& lines) {
    constexpr int kReach = 6;
    QStringList ends;
    for (const QFrame* line : lines) {
        const QRect g = line->geometry();
        const bool across = line->frameShape() == QFrame::HLine;
        for (const QPoint end :
             {across ? QPoint(g.left(), g.center().y()) : QPoint(g.center().x(), g.top()),
              across ? QPoint(g.right(), g.center().y()) : QPoint(g.center().x(), g.bottom())}) {
            const bool joined = std::any_of(lines.begin(), lines.end(), [&](const QFrame* other) {
                return other != line && near(other).contains(end);
            });
            if (joined) continue;
            const QPoint at = line->parentWidget()->mapTo(window, end);
            const QWidget* nearest = nullptr;
            int best = kReach + 1;
            for (const QWidget* c : window->findChildren<QWidget*>()) {
                if (c->isWindow() || !c->isVisibleTo(window) || isLine(c) || c->isAncestorOf(line))
                    continue;
                const QRect r = seen(c).translated(c->parentWidget()->mapTo(window, QPoint()));
                const int dx = std::max({r.left() - at.x(), 0, at.x() - r.right()});
                const int dy = std::max({r.top() - at.y(), 0, at.y() - r.bottom()});
                // Of two controls at one distance the innermost one is the one the line meets.
                if (dx + dy < best || (dx + dy == best && nearest && nearest->isAncestorOf(c))) {
                    best = dx + dy;
                    nearest = c;
                }
            }
            ends << (nearest ? nearest->objectName() : QStringLiteral("(no control)"));
        }
    }
    return ends;
}

apptest::Lines connectors(const QWidget* window) {
    // The lines of each frame, the frames in the order the window made them: held in a file,
    // the connectors must come in one order every time.
    std::vector<std::pair<const QWidget*, std::vector<const QFrame*>>> byParent;
    for (const QFrame* f : window->findChildren<QFrame*>()) {
        if (!isLine(f) || !f->isVisibleTo(window)) continue;
        auto at = std::find_if(byParent.begin(), byParent.end(),
                               [f](const auto& p) { return p.first == f->parentWidget(); });
        if (at == byParent.end()) at = byParent.insert(byParent.end(), {f->parentWidget(), {}});
        at->second.push_back(f);
    }
    apptest::Lines out;
    for (const auto& frame : byParent) {
        const std::vector<const QFrame*>& lines = frame.second;
        // The lines that meet, gathered one connector at a time in the order they were made.
        std::vector<bool> taken(lines.size(), false);
        for (std::size_t first = 0; first < lines.size(); ++first) {
            if (taken[first]) continue;
            std::vector<const QFrame*> joined{lines[first]};
            taken[first] = true;
            for (std::size_t k = 0; k < joined.size(); ++k) {
                for (std::size_t i = 0; i < lines.size(); ++i) {
                    if (!taken[i] && near(joined[k]).intersects(lines[i]->geometry())) {
                        taken[i] = true;
                        joined.push_back(lines[i]);
                    }
                }
            }
            QStringList names;
            for (const QFrame* l : joined) names << l->objectName();
            out.push_back(QStringLiteral("connector ") + names.join(QLatin1Char(' ')) +
                          QStringLiteral(": ") +
                          connectorEnds(window, joined).join(QStringLiteral(" to ")));
        }
    }
    return out;
}

// What each connector joins: the lines that meet make one connector, and each end of it that
// meets no other line of it ends at the control nearest to that end (within a few pixels) or
// at none, as a line that only parts a frame does. A line one row or one box off still joins
// its other lines and crosses nothing, so only the controls at its ends tell: they are held,
// view by view, against tests/app/connectors.txt, which a person has read against
// screenshots of the program.
TEST(WindowLayout, EveryConnectorJoinsTheControlsOfItsFile) {
    apptest::Program program;
    apptest::Lines held;
    apptest::forEveryViewOfEveryWindow(program, [&](const apptest::WindowCase& c,
                                                    core::ToolWindow* w, const QString& view) {
        const apptest::Lines lines = connectors(w);
        if (lines.empty()) return;
        held.push_back(
            QStringLiteral("== %1: %2").arg(QString::fromStdString(apptest::caseName(c)), view));
        held.insert(held.end(), lines.begin(), lines.end());
    });
    const apptest::ReviewedFiles files{QStringLiteral(TQ_APP_TESTS_DIR), "TQ_WRITE_CONNECTORS"};
    files.hold(QStringLiteral("connectors"), held);
}

// The window the program opens at its start, before and after it has found the board (its
// rows of revisions and identification show up as the detection goes).
TEST(WindowLayout, TheStartUpDetectionWindowBeforeAndAfterTheDetection) {
    apptest::Program program;
    core::ToolWindow* w = program.open({core::WindowKind::StartupDetection, {}});
    ASSERT_NE(w, nullptr);
    const int before = checkShape(w, w);
    const int captionsBefore = checkFit(w, w).total();
    program.tc.timing.advance(2000);
    ASSERT_FALSE(program.tc.values().DetectionPending);
    QCoreApplication::processEvents();
    EXPECT_GT(checkShape(w, w), before);
    EXPECT_GT(checkFit(w, w).total(), captionsBefore);
    program.close(core::WindowKind::StartupDetection);
}

}  // namespace
