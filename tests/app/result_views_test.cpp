// What a command found, a sighted user reads in a grid or a list of its window: the slots of
// a memory-tag anticollision, the steps of the ISO14443-A process, the tags an inventory
// found, a tag's system information, the lines of a memory read. A keyboard user meets each
// of them with Tab, and a screen reader reads it as a table: under the view's name, cell by
// cell as the arrows move, each cell as the view shows it, with the titles of its row and
// column that the view shows and none that it does not. Nothing a key does there changes
// what it shows: results are read, not edited.
//
// Each view is read full: first as every view of the window shows it, then after each
// command of the window run on the simulated board with several tags of each kind on the
// antenna (three memory tags in three slots, two vicinity tags), and every view of results
// must have been filled by some command.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "every_view.hpp"
#include "keyboard.hpp"
#include "screen_unpainted.hpp"
#include "sending_buttons.hpp"
#include "shell/main_window.hpp"
#include "simboard/default_antenna.hpp"

namespace {

using apptest::describe;
using apptest::pressKey;
using apptest::WindowCase;

// The views of results the window shows and lets the user read: the read view a range
// write leaves off until the next read is none.
std::vector<QAbstractItemView*> resultViews(core::ToolWindow* w) {
    std::vector<QAbstractItemView*> views;
    for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>()) {
        // A table's titles are views of their own, parts of it.
        if (qobject_cast<QAbstractItemView*>(v->parentWidget())) continue;
        if (!v->isWindow() && v->isVisibleTo(w) && v->isEnabled()) views.push_back(v);
    }
    return views;
}

QString shownCell(const QAbstractItemView* v, int row, int column) {
    return v->model()->index(row, column, v->rootIndex()).data(Qt::DisplayRole).toString();
}

// The title the view shows for a row or a column: none where it shows no titles.
QString shownTitle(const QAbstractItemView* v, Qt::Orientation across, int section) {
    const auto* table = qobject_cast<const QTableView*>(v);
    if (!table) return {};
    const QHeaderView* titles =
        across == Qt::Horizontal ? table->horizontalHeader() : table->verticalHeader();
    return titles->isHidden() ? QString() : v->model()->headerData(section, across).toString();
}

QString heard(const QList<QAccessibleInterface*>& cells) {
    QStringList names;
    for (QAccessibleInterface* cell : cells) names << cell->text(QAccessible::Name);
    return names.join(QLatin1Char('|'));
}

// The row and column of the cell a screen reader is on; (-1, -1) on none.
std::pair<int, int> cellHeard(QAccessibleInterface* view) {
    QAccessibleInterface* focus = view->focusChild();
    QAccessibleTableCellInterface* cell = focus ? focus->tableCellInterface() : nullptr;
    return cell ? std::pair{cell->rowIndex(), cell->columnIndex()} : std::pair{-1, -1};
}

class ResultViews : public ::testing::TestWithParam<WindowCase> {
  protected:
    // Looks at the focus and at what the views hold; reads no pixel.
    testsupport::ScreenUnpainted unpainted;
    void SetUp() override { ASSERT_TRUE(apptest::showActive(main, QSize(1024, 768))); }

    void useAntenna(std::vector<simboard::TagSpec> tags) {
        simboard::BoardConfig c = p.board.config();
        c.tags = std::move(tags);
        p.board.applyConfig(c);
    }
    // Several tags where a window shows what each answered: memory tags in slots 7, 2 and
    // 14, two vicinity tags for the inventory.
    void useSeveralTags() {
        std::vector<simboard::TagSpec> tags = simboard::defaultTagSpecs();
        tags.push_back({"sola", {{"chipid", "12"}}});
        tags.push_back({"sola", {{"chipid", "AE"}}});
        tags.push_back({"iso15693", {{"uid", "E0020304050607A9"}}});
        useAntenna(std::move(tags));
    }

    void bringForward(core::ToolWindow* w) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w->outerFrame()))
            main.area()->setActiveSubWindow(frame);
        QCoreApplication::processEvents();
        w->setFocus();
    }

    // Reaches `v` with Tab from the window and reads it as a screen reader does.
    static void readByKeys(core::ToolWindow* w, QAbstractItemView* v) {
        SCOPED_TRACE(describe(v));
        w->setFocus();
        const std::size_t stops = apptest::inputsOf(w).size();
        for (std::size_t i = 0; i <= stops && QApplication::focusWidget() != v; ++i)
            pressKey(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), v) << "Tab never reaches it";

        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(v);
        ASSERT_NE(face, nullptr);
        QAccessibleTableInterface* table = face->tableInterface();
        ASSERT_NE(table, nullptr) << "it is not read as a table";
        EXPECT_EQ(face->role(),
                  qobject_cast<QTableView*>(v) ? QAccessible::Table : QAccessible::List);
        EXPECT_FALSE(face->text(QAccessible::Name).trimmed().isEmpty()) << "it has no name";
        const QAbstractItemModel* model = v->model();
        const int rows = model->rowCount(v->rootIndex());
        const int columns = model->columnCount(v->rootIndex());
        ASSERT_EQ(table->rowCount(), rows);
        ASSERT_EQ(table->columnCount(), columns);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                QAccessibleInterface* cell = table->cellAt(r, c);
                ASSERT_TRUE(cell && cell->tableCellInterface()) << r << "," << c;
                EXPECT_EQ(cell->text(QAccessible::Name), shownCell(v, r, c)) << r << "," << c;
                QAccessibleTableCellInterface* place = cell->tableCellInterface();
                EXPECT_EQ(heard(place->columnHeaderCells()), shownTitle(v, Qt::Horizontal, c))
                    << "the title of column " << c;
                EXPECT_EQ(heard(place->rowHeaderCells()), shownTitle(v, Qt::Vertical, r))
                    << "the title of row " << r;
            }
        }
        if (rows == 0) return;

        // The arrows move the reader from cell to cell.
        const auto [row, column] = cellHeard(face);
        ASSERT_GE(row, 0) << "the reader is on no cell";
        pressKey(Qt::Key_Down);
        EXPECT_EQ(cellHeard(face), std::pair(std::min(row + 1, rows - 1), column)) << "Down";
        if (columns > 1) {
            const int down = cellHeard(face).first;
            pressKey(Qt::Key_Right);
            EXPECT_EQ(cellHeard(face), std::pair(down, std::min(column + 1, columns - 1)))
                << "Right";
        }
        // The keys that edit a cell elsewhere open no editor and leave every cell as it was.
        const std::optional<QString> was = apptest::shownText(v);
        for (Qt::Key key : {Qt::Key_F2, Qt::Key_7, Qt::Key_Backspace, Qt::Key_Delete}) {
            pressKey(key);
            EXPECT_EQ(QApplication::focusWidget(), v) << "a key took the keys into a cell";
            pressKey(Qt::Key_Return);
        }
        EXPECT_EQ(apptest::shownText(v), was) << "a key changed what it shows";
    }

    apptest::Program p;
    shell::MainWindow main{*p.tc.ctx};
};

TEST_P(ResultViews, EachIsATabStopReadAsATableCellByCellWithTheArrowsAndFilledByACommand) {
    useSeveralTags();
    // Each view of results of each view of the window, as it shows there.
    std::set<QString> met;
    {
        core::ToolWindow* w = p.open(GetParam());
        ASSERT_NE(w, nullptr);
        apptest::forEveryView(
            w,
            [&](const QString&) {
                bringForward(w);
                for (QAbstractItemView* v : resultViews(w)) {
                    met.insert(apptest::pathOf(w, v));
                    readByKeys(w, v);
                }
            },
            apptest::forEveryActionView);
        apptest::closeEveryWindow(p);
    }
    if (met.empty()) return;

    // The buttons that call the board, found as every test finds them, on the default antenna.
    useAntenna(simboard::defaultTagSpecs());
    const std::vector<apptest::SendingButton> sending = apptest::sendingButtons(p, GetParam());
    // Each command with several tags on the antenna, then, for a view none of them filled,
    // with the default antenna's one of each kind (a tag's system information is read from
    // one tag alone).
    std::set<QString> filled;
    for (const bool several : {true, false}) {
        for (const apptest::SendingButton& s : sending) {
            if (!several && std::includes(filled.begin(), filled.end(), met.begin(), met.end()))
                break;
            SCOPED_TRACE(s.where() + (several ? ", several tags" : ", one tag of each kind"));
            // Fresh tags: none halted or selected by the command before.
            if (several) {
                useSeveralTags();
            } else {
                useAntenna(simboard::defaultTagSpecs());
            }
            core::ToolWindow* w = apptest::freshWindow(p, GetParam(), s.view);
            ASSERT_NE(w, nullptr);
            bringForward(w);
            std::map<QString, std::optional<QString>> before;
            for (QAbstractItemView* v : resultViews(w))
                before[apptest::pathOf(w, v)] = apptest::shownText(v);
            if (QAbstractButton* b = apptest::buttonOf(w, s)) apptest::clickWatched(p, w, b);
            if (p.tc.ctx->windows().find(GetParam().kind) == w && !w->isClosing()) {
                for (QAbstractItemView* v : resultViews(w)) {
                    const QString path = apptest::pathOf(w, v);
                    const auto at = before.find(path);
                    if (at != before.end() && at->second == apptest::shownText(v)) continue;
                    filled.insert(path);
                    readByKeys(w, v);
                }
            }
            apptest::closeEveryWindow(p);
        }
    }
    for (const QString& path : met)
        EXPECT_TRUE(filled.count(path)) << path.toStdString() << " is filled by no command";
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, ResultViews, ::testing::ValuesIn(apptest::builtWindows()),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return apptest::caseName(info.param);
                         });

}  // namespace
