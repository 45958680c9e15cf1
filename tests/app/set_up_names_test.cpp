// The ISO15693 window's one data panel serves eight commands. A screen reader names its rows
// by what they hold in the command set up, not by the panel's caption, and names them anew
// at every set-up: the AFI byte, the kill code, a sector password are told apart, and a set-up
// after another never keeps the name that other one gave. On pages of eight bytes a page
// takes two rows, each named with its number.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QByteArray>
#include <QCoreApplication>
#include <QPushButton>
#include <QStringList>
#include <QTabBar>
#include <vector>

#include "every_window.hpp"
#include "tab_stops.hpp"
#include "widgets/hex_entry_box.hpp"
#include "widgets/page_write_panel.hpp"

namespace {

struct Step {
    const char* button;
    QStringList rows;  // the names of the rows it shows, in order
};

struct Case {
    const char* product;
    const char* productLine;  // its line of the products file, up to its page size
    std::vector<Step> setUps;
};

const QStringList kPageRows{QStringLiteral("Data in Page row 1"),
                            QStringLiteral("Data in Page row 2")};

TEST(SetUpNames, ThePanelsRowsAreNamedByWhatEachSetUpHoldsInThem) {
    const Case cases[] = {
        {"VEL-C",
         "\"VEL-C\",2,",
         {
             {"cmdWriteAFI", {QStringLiteral("AFI value")}},
             {"cmdWriteSingleBlock", kPageRows},
             {"cmdKill", {QStringLiteral("kill code row 1"), QStringLiteral("kill code row 2")}},
             {"cmdWriteDSFID", {QStringLiteral("DSFID value")}},
             {"cmdWriteKill",
              {QStringLiteral("kill code row 1"), QStringLiteral("kill code row 2")}},
             {"cmdWriteSingleBlock", kPageRows},
         }},
        {"DUONX-C",
         "\"DUONX-C\",4,",
         {
             {"cmdWriteSectorPassword",
              {QStringLiteral("sector password row 1"), QStringLiteral("sector password row 2")}},
             {"cmdLockSectorPassword", {QStringLiteral("sector security status")}},
             {"cmdWriteSingleBlock", kPageRows},
             {"cmdPresentSectorPassword",
              {QStringLiteral("sector password row 1"), QStringLiteral("sector password row 2")}},
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        apptest::Program program;
        QByteArray file = program.productsFileContent();
        const QByteArray line = QByteArray(c.productLine) + "4,";
        ASSERT_TRUE(file.contains(line));
        program.useProductsFile(file.replace(line, QByteArray(c.productLine) + "8,"));
        core::ToolWindow* w = program.open({core::WindowKind::Iso15693, c.product});
        ASSERT_NE(w, nullptr);
        w->findChild<QTabBar*>(QStringLiteral("tabStripchoice"))->setCurrentIndex(1);
        auto* panel = w->findChild<widgets::PageWritePanel*>(QStringLiteral("fraPageWrite"));
        ASSERT_NE(panel, nullptr);
        for (const Step& s : c.setUps) {
            SCOPED_TRACE(s.button);
            w->findChild<QAbstractButton*>(QLatin1String(s.button))->click();
            QCoreApplication::processEvents();
            ASSERT_TRUE(panel->isVisibleTo(w));
            QStringList named;
            for (int i = 0; i < widgets::PageWritePanel::kRows; ++i) {
                if (panel->row(i)->isVisibleTo(panel))
                    named << apptest::announcedName(panel->row(i));
            }
            EXPECT_EQ(named, s.rows);
            panel->cancelButton()->click();
        }
    }
}

}  // namespace
