#include "iso14443a/anticollision_panel.hpp"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "core/input_names.hpp"
#include "widgets/window_builder.hpp"

namespace iso14443a {

namespace {

// The step names' column, then the request and the answer.
constexpr int kColumnWidths[3] = {1000, 1700, 3000};
constexpr int kRowHeight = 255;
constexpr int kSteps = AnticollisionPanel::kGridRows - 1;
constexpr const char* kTitles[2] = {"request", "answer"};

}  // namespace

AnticollisionPanel::AnticollisionPanel(const widgets::WindowBuilder& b, QWidget* parent)
    : QGroupBox(QStringLiteral("      ISO14443-A anticolision process      "), parent) {
    setAlignment(Qt::AlignHCenter);
    process_ = b.place(new QPushButton(QStringLiteral("Anticolision Process"), this),
                       QStringLiteral("cmd_ISO14443A_Anticol_Process"), 120, 300, 2400, 375);
    b.label(this, QStringLiteral("lblUID"), QStringLiteral("UID"), 2640, 345, 400);
    uid_ = b.display(this, QStringLiteral("txtAnticolisionProcessUID"), 3120, 330, 3080);

    // The title row and the step names stand out as the fixed row and column: they are the
    // headers of the requests and answers, and each cell is heard with them.
    grid_ = b.place(new QTableWidget(kSteps, 2, this), QStringLiteral("fgAnticolProcess"), 120, 780,
                    6080, kGridRows * kRowHeight + 45);
    grid_->setAccessibleName(core::shownText(title()).trimmed());
    for (QHeaderView* header : {grid_->horizontalHeader(), grid_->verticalHeader()}) {
        header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setSectionsClickable(false);
        header->setHighlightSections(false);
        header->setMinimumSectionSize(1);
    }
    grid_->verticalHeader()->setDefaultSectionSize(b.px(kRowHeight));
    grid_->horizontalHeader()->setFixedHeight(b.px(kRowHeight));
    // The answer column takes what the other two leave: a SELECT answer is 16 digits.
    grid_->horizontalHeader()->setStretchLastSection(true);
    // The requests and answers are read cell by cell with the arrows, and taken as they
    // stand: no cell is edited, none chosen.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setTabKeyNavigation(false);
    grid_->setCornerButtonEnabled(false);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int c = 0; c < 2; ++c) grid_->setHorizontalHeaderItem(c, new QTableWidgetItem);
    for (int r = 0; r < kSteps; ++r) {
        grid_->setVerticalHeaderItem(r, new QTableWidgetItem);
        for (int c = 0; c < 2; ++c) {
            auto* cell = new QTableWidgetItem;
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            grid_->setItem(r, c, cell);
        }
    }
}

void AnticollisionPanel::setUpGrid(const widgets::WindowBuilder& b) {
    grid_->verticalHeader()->setFixedWidth(b.px(kColumnWidths[0]));
    for (int c = 0; c < 2; ++c) {
        grid_->setColumnWidth(c, b.px(kColumnWidths[c + 1]));
        grid_->horizontalHeaderItem(c)->setText(QString::fromLatin1(kTitles[c]));
    }
}

void AnticollisionPanel::clearSteps() {
    for (int r = 0; r < kSteps; ++r) {
        grid_->verticalHeaderItem(r)->setText(QString());
        for (int c = 0; c < 2; ++c) grid_->item(r, c)->setText(QString());
    }
}

void AnticollisionPanel::setStep(int row, const QString& name, const QString& request,
                                 const QString& answer) {
    grid_->verticalHeaderItem(row - 1)->setText(name);
    grid_->item(row - 1, 0)->setText(QLatin1Char(' ') + request);
    grid_->item(row - 1, 1)->setText(QLatin1Char(' ') + answer);
}

}  // namespace iso14443a
