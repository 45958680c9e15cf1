/*
 * Builds the controls of the ISO 15693 user page at fixed positions and keeps pointers to them in
 * the page's public members, through which other code reaches them. No signal is connected here.
 * The constructor fills a left column of block commands and a right column of frames, two of which
 * lie on the same spot with one hidden at first. After construction, setAddressWidth() fits the
 * address boxes to a memory size, and passwordNumber() turns the state of the radio buttons into a
 * number.
 */
#include "iso15693/user_mode_page.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/input_names.hpp"
#include "core/reading_order.hpp"
#include "iso15693/page_controls.hpp"
#include "transceiver/hex_text.hpp"
#include "widgets/hex_entry_box.hpp"
#include "widgets/window_builder.hpp"

namespace iso15693 {

using widgets::HexEntryBox;
using widgets::WindowBuilder;

namespace {

// A result box of the energy-harvesting frame: two characters, grey, not for typing.
QLineEdit* resultBox(const WindowBuilder& b, QWidget* parent, const char* name, int left, int top) {
    // The parent widget owns the box, so the returned pointer must not be deleted separately and
    // dies with the frame.
    auto* box = b.place(new QLineEdit(QStringLiteral("00"), parent), QString::fromLatin1(name),
                        left, top, 420, 300);
    // The limit holds for setText() as well: a longer result would be cut to its first two
    // characters.
    box->setMaxLength(2);
    // Read-only and disabled both bar the user only; code can still set the text.
    box->setReadOnly(true);
    box->setEnabled(false);
    box->setBackgroundRole(QPalette::Button);
    return box;
}

// Left edge of the command column, the distance between its rows, then the left edge and full
// width of the frames on the right, which end at 3840 + 4560 = 8400.
constexpr int kLeft = 120;
constexpr int kStep = 390;
constexpr int kRight = 3840;
constexpr int kRightWidth = 4560;

}  // namespace

UserModePage::UserModePage(core::AppContext& ctx, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("fraMode_2"));
    // The column of block commands is read down before the frames beside it.
    core::readColumnsFirst(this);
    const WindowBuilder b(this);

    // Children of a frame are placed relative to that frame, so the small offsets below count from
    // its corner and not from the page's.
    FraAddressRow =
        b.place(new QGroupBox(this), QStringLiteral("FraAddressRow"), kLeft, 60, 3480, 780);
    b.label(FraAddressRow, QStringLiteral("lblUserAddress"), QStringLiteral("RF block address"),
            120, 60);
    b.label(FraAddressRow, QStringLiteral("lblUsrAddLow"), QStringLiteral("from"), 120, 420);
    b.label(FraAddressRow, QStringLiteral("lblUsrAddHigh"), QStringLiteral("to"), 1800, 420);
    // Index 0 is the "from" box and index 1 the "to" box; setAddressWidth() relies on this order.
    for (int i = 0; i < 2; ++i) {
        auto* box = new HexEntryBox(ctx, HexEntryBox::Kind::Address, FraAddressRow);
        b.place(box, WindowBuilder::indexed("txtUserAddress", i), i == 0 ? 600 : 2160, 390, 840,
                300);
        txtUserAddress[static_cast<std::size_t>(i)] = box;
    }

    // Top of row i in the command column: row(0) is 960, which is 120 below the end of the address
    // frame (60 + 780 = 840), row(4) is 2520 and row(8) is 4080.
    auto row = [](int i) { return 960 + kStep * i; };
    constexpr int kReadWidth = 2400;
    cmdReadUser =
        commandButton(b, this, "cmdReadUser", "&Read Single Block", kLeft, row(0), kReadWidth);
    cmdReadUser->setToolTip(QStringLiteral("Read Memory"));
    cmdFastReadSingleBlock = commandButton(b, this, "cmdFastReadSingleBlock",
                                           "Fast Read Single Block", kLeft, row(1), kReadWidth);
    cmdReadMultipleBlock = commandButton(b, this, "cmdReadMultipleBlock", "Read Multiple Block",
                                         kLeft, row(2), kReadWidth);
    cmdFastReadMultipleBlock = commandButton(b, this, "cmdFastReadMultipleBlock",
                                             "Fast Read Multiple Block", kLeft, row(3), kReadWidth);
    // Stands beside the four read buttons: its height of 3 * 390 + 345 = 1515 takes it from 960 to
    // 2475, just short of row(4). Its right edge, 2640 + 960 = 3600, meets that of the address
    // frame.
    cmdStopCommand = commandButton(b, this, "cmdStopCommand", "STOP", kLeft + kReadWidth + 120,
                                   row(0), 960, 3 * kStep + 345);
    cmdStopCommand->setToolTip(QStringLiteral("Read Memory"));
    cmdWriteSingleBlock = commandButton(b, this, "cmdWriteSingleBlock", "&Write Single Block",
                                        kLeft, row(4), kReadWidth);
    cmdLockBlock = commandButton(b, this, "cmdLockBlock", "Lock Block", kLeft, row(5), kReadWidth);
    chkLockBits = b.place(new QCheckBox(QStringLiteral("Block Locking status"), this),
                          QStringLiteral("chkLockBits"), kLeft + 60, row(6), 3360, 300);
    cmdGetMultipleBlockSecurityStatus =
        commandButton(b, this, "cmdGetMultipleBlockSecurityStatus",
                      "Get Multiple Block Security Status", kLeft, row(7), 3480);
    // The page size of the writes: the product's, and never offered for change.
    lblNbData =
        b.label(this, QStringLiteral("lblNbData"), QStringLiteral("Page Size"), kLeft, row(8) + 60);
    // The list gets no entries here, so it has no current item until some are added.
    cboPageSize =
        b.place(new QComboBox(this), QStringLiteral("cboPageSize"), kLeft + 1200, row(8), 960, 315);
    cboPageSize->setToolTip(
        QStringLiteral("In page mode, specify here the number of byte to write inside the page"));
    // An explicit hide() outlasts showing the page: each of the two stays away until it is shown
    // itself.
    lblNbData->hide();
    cboPageSize->hide();

    // The two frames share the right column's width: AFI runs from 3840 to 6060 and DSFID from
    // 6180 to 8400, leaving a gap of 120.
    FraAFI = b.place(new QGroupBox(QStringLiteral("AFI"), this), QStringLiteral("FraAFI"), kRight,
                     60, 2220, 780);
    cmdWriteAFI = commandButton(b, FraAFI, "cmdWriteAFI", "Write", 120, 300, 930);
    cmdLockAFI = commandButton(b, FraAFI, "cmdLockAFI", "Lock", 1140, 300, 930);
    FraDSFID = b.place(new QGroupBox(QStringLiteral("DSFID"), this), QStringLiteral("FraDSFID"),
                       kRight + 2340, 60, 2220, 780);
    cmdWriteDSFID = commandButton(b, FraDSFID, "cmdWriteDSFID", "Write", 120, 300, 930);
    cmdLockDSFID = commandButton(b, FraDSFID, "cmdLockDSFID", "Lock", 1140, 300, 930);
    // Four buttons read only "Write" and "Lock": what they act on is the title over them.
    cmdWriteAFI->setAccessibleName(QStringLiteral("Write AFI"));
    cmdLockAFI->setAccessibleName(QStringLiteral("Lock AFI"));
    cmdWriteDSFID->setAccessibleName(QStringLiteral("Write DSFID"));
    cmdLockDSFID->setAccessibleName(QStringLiteral("Lock DSFID"));

    // The kill frame and the energy-harvesting frame share one place; no product shows both.
    FraKill =
        b.place(new QGroupBox(this), QStringLiteral("FraKill"), kRight, 960, kRightWidth, 1560);
    cmdWriteKill = commandButton(b, FraKill, "cmdWriteKill", "Write Kill", 120, 300, 1380);
    cmdKill = commandButton(b, FraKill, "cmdKill", "Kill", 1590, 300, 1380);
    cmdLockKill = commandButton(b, FraKill, "cmdLockKill", "Lock Kill", 3060, 300, 1380);

    FraEnergyHarvesting = b.place(new QGroupBox(this), QStringLiteral("FraEnergyHarvesting"),
                                  kRight, 960, kRightWidth, 1560);
    // The controls below are children of this frame, so they hide and show together with it.
    QWidget* eh = FraEnergyHarvesting;
    cmdReadEHconfig = commandButton(b, eh, "cmdReadEHconfig", "Read E.H. status", 120, 180, 1560);
    txtEHstatus = resultBox(b, eh, "txtEHstatus", 1740, 200);
    cmdCheckEHenable = commandButton(b, eh, "cmdCheckEHenable", "Check EH enable", 2280, 180, 1560);
    txtCheckEHenable = resultBox(b, eh, "txtCheckEHenable", 3900, 200);
    cmdWriteEHCfg = commandButton(b, eh, "cmdWriteEHCfg", "Write E.H. config", 120, 600, 1560);
    // Unlike the result boxes, this one and txtWriteDOconfig take typing: they stand beside the
    // write buttons, while the result boxes stand beside the read and check buttons.
    txtEHconfig = new HexEntryBox(ctx, HexEntryBox::Kind::Byte, eh);
    b.place(txtEHconfig, QStringLiteral("txtEHconfig"), 1740, 620, 420, 300);
    txtEHconfig->setText(QStringLiteral("00"));
    cmdWriteDOconfig = commandButton(b, eh, "cmdWriteDOconfig", "Write DO config", 2280, 600, 1560);
    txtWriteDOconfig = new HexEntryBox(ctx, HexEntryBox::Kind::Byte, eh);
    b.place(txtWriteDOconfig, QStringLiteral("txtWriteDOconfig"), 3900, 620, 420, 300);
    txtWriteDOconfig->setText(QStringLiteral("00"));
    cmdSetEHenable = commandButton(b, eh, "cmdSetEHenable", "Set EH enable", 120, 1020, 1560);
    cmdResetEHenable =
        commandButton(b, eh, "cmdResetEHenable", "Reset EH enable", 2280, 1020, 1560);
    // The kill frame is thus the visible one at the start. Code that shows this frame must hide
    // FraKill, since both cover the same rectangle.
    FraEnergyHarvesting->hide();

    // Starts 120 below the shared place of the two frames above, which ends at 960 + 1560 = 2520.
    FraPasswordRF = b.place(new QGroupBox(this), QStringLiteral("FraPasswordRF"), kRight, 2640,
                            kRightWidth, 1560);
    // Within the constructor this local name hides the method passwordNumber().
    const QLabel* passwordNumber = b.label(FraPasswordRF, QStringLiteral("Label1"),
                                           QStringLiteral("password number = "), 120, 240);
    // Index i carries the number i + 1, so the options read 1, 2 and 3, at 1680, 2400 and 3120.
    // Sharing one parent makes them exclusive in Qt: checking one clears the others.
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(QString::number(i + 1), FraPasswordRF);
        OptPasswordNumber[static_cast<std::size_t>(i)] = b.place(
            option, WindowBuilder::indexed("OptPasswordNumber", i), 1680 + 720 * i, 210, 660, 300);
        // A bare number says nothing alone: the caption before the options says what it is.
        option->setAccessibleName(core::partName(passwordNumber->text(), option->text()));
    }
    // Without a first choice passwordNumber() would report 3 while no option is marked.
    OptPasswordNumber[0]->setChecked(true);
    cmdWriteSectorPassword = commandButton(b, FraPasswordRF, "cmdWriteSectorPassword",
                                           "Write Sector Password", 120, 630, 2100);
    cmdLockSectorPassword = commandButton(b, FraPasswordRF, "cmdLockSectorPassword",
                                          "Lock Sector Password", 2340, 630, 2100);
    cmdPresentSectorPassword = commandButton(b, FraPasswordRF, "cmdPresentSectorPassword",
                                             "Present Sector Password", 120, 1050, 2100);
}

// The limit is set before the texts, so that they meet the new width and not the previous one.
// With 4 digits "from" becomes "0000", and "to" gets addressMask as HexPad writes it for the same
// 4 digits. Whatever stood in the boxes is replaced.
void UserModePage::setAddressWidth(int digits, std::int32_t addressMask) {
    for (widgets::HexEntryBox* box : txtUserAddress) box->setMaxLength(digits);
    txtUserAddress[0]->setText(QString(digits, QLatin1Char('0')));
    txtUserAddress[1]->setText(transceiver::HexPad(addressMask, digits));
}

// The third option is not tested but is what remains, so a fourth button would also come out as 3
// unless a test for it is added.
int UserModePage::passwordNumber() const {
    if (OptPasswordNumber[0]->isChecked()) return 1;
    if (OptPasswordNumber[1]->isChecked()) return 2;
    return 3;
}

}  // namespace iso15693
