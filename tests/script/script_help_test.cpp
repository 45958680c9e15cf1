/*
 * Checks how the script help card lays itself out for the library revision held in the settings.
 * openAt stores a revision and then opens the window through the fixture, and the tests look up
 * labels and frames by object name. Expected positions are written in twips and converted by px
 * for the open window. Revisions 5 and 4 give the full and the shortened layout, while the last
 * test looks at the text columns and the font.
 */
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>

#include "script/script_help_window.hpp"
#include "widgets/window_builder.hpp"
#include "window_fixture.hpp"

namespace {

class ScriptHelpTest
    : public testsupport::WindowFixture<script::ScriptHelpWindow, core::WindowKind::ScriptHelp> {
  protected:
    // The revision is stored before the window opens, because the layout under test depends on it.
    void openAt(int revision) {
        tc.values().DllRevisionNumber = revision;
        open();
    }
    int px(int twips) { return widgets::twipsToPixels(w, twips); }
    // The two prefixes take in the standard and the custom rows. Hidden labels are found too, so
    // the list does not depend on which rows a revision shows.
    QList<QLabel*> keywordRows() {
        return w->findChildren<QLabel*>(
            QRegularExpression(QStringLiteral("^lblHelpScript(Coomands|CustomCmd)_")));
    }
};

}  // namespace

TEST_F(ScriptHelpTest, ARevisionFiveLibraryShowsEveryKeywordRow) {
    openAt(5);  // "0.5.0", the first revision with the USB functions
    EXPECT_EQ(w->windowTitle(), "   Script Help");
    int shown = 0;
    for (QLabel* row : w->findChild<QGroupBox*>("FraScriptHelpStandart")->findChildren<QLabel*>()) {
        // The condition adds 0 or 1: a label counts if it has the standard prefix, would show
        // along with the window, and holds a keyword's colon.
        shown += row->objectName().startsWith("lblHelpScriptCoomands_") && row->isVisibleTo(w) &&
                 row->text().contains(" :");
    }
    EXPECT_EQ(shown, 17);
    EXPECT_TRUE(get<QLabel>("lblHelpScriptCoomands_18")->isVisibleTo(w));
    EXPECT_EQ(get<QLabel>("lblHelpScriptCoomands_14")->y(), px(4680));
    EXPECT_EQ(get<QLabel>("lblHelpScriptCoomands_8")->y(), px(5020));
    EXPECT_EQ(get<QGroupBox>("FraScriptHelpCustom")->y(), px(5760));
    EXPECT_EQ(get<QGroupBox>("FraScriptHelpExample")->y(), px(7800));
    EXPECT_EQ(w->height(), px(9885));
}

TEST_F(ScriptHelpTest, AnOlderLibraryHidesItsMissingFunctionsAndTheCardShrinks) {
    openAt(4);  // "0.4.0"
    for (const char* row :
         {"lblHelpScriptCoomands_16", "lblHelpScriptCoomands_17", "lblHelpScriptCoomands_18"}) {
        EXPECT_FALSE(get<QLabel>(row)->isVisibleTo(w)) << row;
    }
    // The USB handle check row closes up under the pin-state row, inside the shorter frame.
    EXPECT_TRUE(get<QLabel>("lblHelpScriptCoomands_14")->isVisibleTo(w));
    EXPECT_EQ(get<QLabel>("lblHelpScriptCoomands_14")->y(), px(3840));
    EXPECT_EQ(get<QLabel>("lblHelpScriptCoomands_8")->y(), px(4080));
    EXPECT_EQ(get<QGroupBox>("FraScriptHelpStandart")->height(), px(4815));
    // Everything below the shorter frame moves up by the same 600 twips against revision 5: 5760
    // to 5160, 7800 to 7200, and the window height 9885 to 9285.
    EXPECT_EQ(get<QGroupBox>("FraScriptHelpCustom")->y(), px(5160));
    EXPECT_EQ(get<QGroupBox>("FraScriptHelpExample")->y(), px(7200));
    EXPECT_EQ(w->height(), px(9285));
}

TEST_F(ScriptHelpTest, EveryKeywordStandsInColumnFortySixInAFixedPitchFont) {
    openAt(51);
    const QList<QLabel*> rows = keywordRows();
    int keywordRowsSeen = 0;
    for (QLabel* row : rows) {
        const QString text = row->text();
        const int colon = text.indexOf(" :");
        if (colon < 0) continue;  // the two notes
        ++keywordRowsSeen;
        const QFontMetricsF m(row->font());
        // In a proportional font a blank and an i are narrower than an M, so equal widths show a
        // fixed pitch.
        EXPECT_EQ(m.horizontalAdvance(" "), m.horizontalAdvance("M")) << text.toStdString();
        EXPECT_EQ(m.horizontalAdvance("i"), m.horizontalAdvance("M")) << text.toStdString();
        // Index 45 is column 46 counted from one. In the SOLAxx row below, the colon is at index
        // 41, blanks fill 42 to 44, and the keyword starts at 45.
        EXPECT_EQ(text.indexOf(QRegularExpression(QStringLiteral("\\S")), colon + 2), 45)
            << text.toStdString();
    }
    // Without this count the loop would also pass if no row were found.
    EXPECT_EQ(keywordRowsSeen, 20);
    EXPECT_EQ(get<QLabel>("lblHelpScriptCustomCmd_0")->text(),
              "Initiate for SOLAxx (save Chip_Id value) :   TQ73RN_SOLAxx_Initiate");
    EXPECT_EQ(get<QLabel>("lblHelpScriptExample_3")->text(), "TQ73RNDLL_KVCMD, 010100");
}
