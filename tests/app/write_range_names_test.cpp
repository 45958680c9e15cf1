// A write set-up that takes its blocks from the window's address boxes switches those boxes
// off while its panel is open: a screen reader user no longer meets them on the way to
// Write. The panel says where the Write writes, in the name announced as the keys enter it
// and in the Write button's description, and says it anew at every set-up, so that a range
// from before is never heard beside another one.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "every_view.hpp"
#include "widgets/hex_entry_box.hpp"
#include "widgets/page_write_panel.hpp"

namespace {

using apptest::Program;
using widgets::PageWritePanel;

// What a screen reader hears of the panel: its name, and the Write button's description.
struct Heard {
    QString panel;
    QString write;
    bool operator==(const Heard&) const = default;
};

void PrintTo(const Heard& h, std::ostream* os) {
    *os << "panel \"" << h.panel.toStdString() << "\", Write \"" << h.write.toStdString() << "\"";
}

Heard heard(const PageWritePanel* panel) {
    return {QAccessible::queryAccessibleInterface(const_cast<PageWritePanel*>(panel))
                ->text(QAccessible::Name),
            QAccessible::queryAccessibleInterface(panel->writeButton())
                ->text(QAccessible::Description)};
}

Heard writes(const QString& where) { return {QStringLiteral("Data in Page, ") + where, where}; }
Heard writes(const char* where) { return writes(QString::fromLatin1(where)); }
const Heard kNowhere{QStringLiteral("Data in Page"), QString()};

// The window's set-ups shown: the ISO15693 window's are on its User Mode page.
void showSetUps(core::ToolWindow* w) {
    if (auto* tabs = w->findChild<QTabBar*>(QStringLiteral("tabStripchoice")))
        tabs->setCurrentIndex(1);
    QCoreApplication::processEvents();
}

void typeAddresses(core::ToolWindow* w, const QString& from, const QString& to) {
    for (const auto& [name, text] :
         {std::pair{"txtUserAddress_0", from}, {"txtUserAddress_1", to}}) {
        auto* box = w->findChild<widgets::HexEntryBox*>(QLatin1String(name));
        ASSERT_NE(box, nullptr) << name;
        box->setText(text);
        box->commit();
    }
}

PageWritePanel* setUp(core::ToolWindow* w, const char* button) {
    auto* b = w->findChild<QAbstractButton*>(QLatin1String(button));
    EXPECT_TRUE(b && b->isVisibleTo(w) && b->isEnabled()) << button;
    if (!b) return nullptr;
    b->click();
    QCoreApplication::processEvents();
    auto* panel = w->findChild<PageWritePanel*>(QStringLiteral("fraPageWrite"));
    EXPECT_TRUE(panel && panel->isVisibleTo(w)) << button << " opened no panel";
    return panel;
}

// What each set-up tells with blocks 02 to 03 in the boxes, %1 standing for block 02 and
// %2 for block 03 in as many digits as the boxes hold; nothing for a command that takes no
// block from the boxes.
const std::map<std::string, const char*>& kTold() {
    static const std::map<std::string, const char*> told = {
        {"cmdWriteSingleBlock", "writes blocks %1 to %2"},
        {"cmdWriteAFI", nullptr},
        {"cmdWriteDSFID", nullptr},
        {"cmdWriteKill", nullptr},
        {"cmdKill", nullptr},
        {"cmdWriteSectorPassword", nullptr},
        {"cmdLockSectorPassword", "sets the security status of the sector of block %1"},
        {"cmdPresentSectorPassword", nullptr},
        // The ISO14443-A window writes the one block of its "from" box.
        {"cmd_ISO14443A_Write", "writes block %1"},
        {"cmd_ISO14443A_Write_compatibility", "writes block %1"},
        {"cmd_ISO14443A_TOPAZ_Write_E", "writes block %1"},
        {"cmd_ISO14443A_TOPAZ_Write_NE", "writes block %1"},
        {"cmd_ISO14443B_Write", "writes blocks %1 to %2"},
    };
    return told;
}

// The set-ups that write blocks of the boxes, one in each window that has such a set-up.
constexpr const char* kRangeSetUps[] = {"cmdWriteSingleBlock", "cmd_ISO14443A_Write",
                                        "cmd_ISO14443A_TOPAZ_Write_E", "cmd_ISO14443B_Write"};

QAbstractButton* shownButton(core::ToolWindow* w, const char* name) {
    auto* b = w->findChild<QAbstractButton*>(QLatin1String(name));
    return b && b->isVisibleTo(w) && b->isEnabled() ? b : nullptr;
}

// Every set-up of every window, each after a set-up of its window that told another range:
// what it tells is the table's; a set-up the table does not hold fails until it has its row,
// and a row no window reached fails too.
TEST(WriteRangeNames, EverySetUpOfEveryWindowTellsTheBlocksItsWriteTakesFromTheBoxes) {
    Program program;
    std::set<std::string> met;
    program.forEveryWindow([&](core::ToolWindow* w) {
        showSetUps(w);
        for (const char* name : apptest::kPanelSetUps) {
            if (!shownButton(w, name)) continue;
            SCOPED_TRACE(name);
            met.insert(name);
            const auto row = kTold().find(name);
            ASSERT_NE(row, kTold().end()) << "a set-up with no row in the table";
            auto* from = w->findChild<QLineEdit*>(QStringLiteral("txtUserAddress_0"));
            ASSERT_NE(from, nullptr);
            const int digits = from->maxLength();
            ASSERT_TRUE(digits >= 2 && digits <= 4) << digits;
            for (const char* before : kRangeSetUps) {
                if (!shownButton(w, before)) continue;
                typeAddresses(w, QStringLiteral("01"), QStringLiteral("01"));
                PageWritePanel* panel = setUp(w, before);
                ASSERT_NE(panel, nullptr);
                ASSERT_NE(heard(panel), kNowhere) << before << " told no range";
                panel->cancelButton()->click();
                break;
            }
            typeAddresses(w, QStringLiteral("02"), QStringLiteral("03"));
            PageWritePanel* panel = setUp(w, name);
            ASSERT_NE(panel, nullptr);
            const auto block = [digits](int b) {
                return QString::number(b).rightJustified(digits, QLatin1Char('0'));
            };
            QString told = QString::fromLatin1(row->second ? row->second : "");
            told.replace(QLatin1String("%1"), block(2)).replace(QLatin1String("%2"), block(3));
            EXPECT_EQ(heard(panel), row->second ? writes(told) : kNowhere);
            panel->cancelButton()->click();
        }
    });
    std::set<std::string> rows;
    for (const auto& entry : kTold()) rows.insert(entry.first);
    EXPECT_EQ(met, rows);
}

// One window, one set-up after another with another range each: each is heard with its own,
// across the wrap in the order the blocks are written. The ISO14443-B window gives the
// address boxes back under the open panel after a Write refused for its range: what the
// panel tells follows the boxes, and tells no range while they hold none the Write takes.
TEST(WriteRangeNames, EachSetUpIsHeardWithItsOwnRangeAndTheBoxesLeftOnAreFollowed) {
    Program program;
    core::ToolWindow* w = program.open({core::WindowKind::Iso15693, QStringLiteral("VEL-C")});
    ASSERT_NE(w, nullptr);
    showSetUps(w);
    const struct {
        const char* from;
        const char* to;
        const char* setUp;
        Heard told;
    } steps[] = {
        {"05", "21", "cmdWriteSingleBlock", writes("writes blocks 05 to 21")},
        {"07", "07", "cmdWriteSingleBlock", writes("writes block 07")},
        // VEL-C's last block is 3F.
        {"3E", "01", "cmdWriteSingleBlock", writes("writes blocks 3E to 3F, then blocks 00 to 01")},
        {"3F", "00", "cmdWriteSingleBlock", writes("writes block 3F, then block 00")},
        {"00", "3F", "cmdWriteSingleBlock", writes("writes blocks 00 to 3F")},
        {"05", "21", "cmdWriteAFI", kNowhere},
        {"11", "11", "cmdWriteSingleBlock", writes("writes block 11")},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.setUp) + " " + s.from + " " + s.to);
        typeAddresses(w, QLatin1String(s.from), QLatin1String(s.to));
        PageWritePanel* panel = setUp(w, s.setUp);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(heard(panel), s.told);
        panel->cancelButton()->click();
    }
    program.close(core::WindowKind::Iso15693);

    w = program.open({core::WindowKind::Iso14443B, QStringLiteral("SOLA-A")});
    ASSERT_NE(w, nullptr);
    typeAddresses(w, QStringLiteral("02"), QStringLiteral("05"));
    PageWritePanel* panel = setUp(w, "cmd_ISO14443B_Write");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(heard(panel), writes("writes blocks 02 to 05"));
    // Set directly, as the boxes are off: an address past the memory stands for one gone bad.
    auto* from = w->findChild<QLineEdit*>(QStringLiteral("txtUserAddress_0"));
    from->setText(QStringLiteral("FF"));
    EXPECT_EQ(heard(panel), kNowhere);
    program.tc.ui.expectMessage();
    panel->writeButton()->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(panel->isVisibleTo(w));
    ASSERT_TRUE(from->isEnabled());
    typeAddresses(w, QStringLiteral("04"), QStringLiteral("05"));
    EXPECT_EQ(heard(panel), writes("writes blocks 04 to 05"));
    // SOLA-A's last block is 0F.
    typeAddresses(w, QStringLiteral("0F"), QStringLiteral("00"));
    EXPECT_EQ(heard(panel), writes("writes block 0F, then block 00"));
    // Closed, the panel keeps nothing the next set-up could be heard with.
    panel->cancelButton()->click();
    typeAddresses(w, QStringLiteral("03"), QStringLiteral("03"));
    panel = setUp(w, "cmd_ISO14443B_Write");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(heard(panel), writes("writes block 03"));
}

}  // namespace
