/*
 * Builds the controls of the inventory page at fixed coordinates and translates between them and
 * the request code. Before a request, refusedParameterBox names a box with bad text, while
 * inventoryOptions and parameters copy the controls into plain structs. The mask length box drives
 * how many mask byte boxes are visible, and the same byte count decides which of them are checked.
 * Results come back through showTags or showMessage, which refill one list; isMessageLine later
 * tells a message row from the others. The button pointers are public, and their clicks are
 * connected elsewhere.
 */
#include "iso15693/inventory_page.hpp"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "core/input_names.hpp"
#include "iso15693/answers.hpp"
#include "iso15693/page_controls.hpp"
#include "widgets/hex_entry_box.hpp"
#include "widgets/window_builder.hpp"

namespace iso15693 {

using widgets::HexEntryBox;
using widgets::WindowBuilder;

namespace {

// Marks the list lines that stand where a tag line would and are none.
constexpr int kMessageLineRole = Qt::UserRole;

// The command buttons down the left of the page, in this order.
constexpr int kButtonLeft = 120;
constexpr int kButtonWidth = 2040;
constexpr int kButtonTop = 120;
// Distance from the top of one row to the next: row 0 starts at 120, row 1 at 510 and row 10, the
// loop frame, at 4020.
constexpr int kButtonStep = 390;

}  // namespace

// Creates the whole page in one pass. Apart from the arrays, the widget pointers in the class have
// no initialiser, so a control must be created here before anything reads it. Qt's parent
// ownership deletes them with the page.
InventoryPage::InventoryPage(core::AppContext& ctx, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("fraMode_1"));
    const WindowBuilder b(this);
    auto at = [](int i) { return kButtonTop + kButtonStep * i; };

    cmdInventory =
        commandButton(b, this, "cmdInventory", "Inventory", kButtonLeft, at(0), kButtonWidth);
    cmdAntiCollisionIso15693 = commandButton(b, this, "cmdAntiCollisionIso15693", "Anticollision",
                                             kButtonLeft, at(1), kButtonWidth);
    // This check box takes a full row of the button column, so the buttons after it continue at
    // row 3.
    chkLoop = b.place(new QCheckBox(QStringLiteral("Inventory loop"), this),
                      QStringLiteral("chkLoop"), kButtonLeft + 60, at(2), kButtonWidth, 300);
    cmdInventoryInitiated = commandButton(b, this, "cmdInventoryInitiated", "Inventory Initiated",
                                          kButtonLeft, at(3), kButtonWidth);
    cmdInitiate =
        commandButton(b, this, "cmdInitiate", "Initiate", kButtonLeft, at(4), kButtonWidth);
    cmdFastInitiate = commandButton(b, this, "cmdFastInitiate", "Fast Initiate", kButtonLeft, at(5),
                                    kButtonWidth);
    cmdFastInventoryInitiated =
        commandButton(b, this, "cmdFastInventoryInitiated", "Fast Inventory Initiated", kButtonLeft,
                      at(6), kButtonWidth);
    cmdStayQuiet =
        commandButton(b, this, "cmdStayQuiet", "Stay Quiet", kButtonLeft, at(7), kButtonWidth);
    cmdResetToReady = commandButton(b, this, "cmdResetToReady", "Reset to ready", kButtonLeft,
                                    at(8), kButtonWidth);
    cmdSelect = commandButton(b, this, "cmdSelect", "Select", kButtonLeft, at(9), kButtonWidth);

    // AUTO LOOP: the count box and its label show while the box is ticked.
    FraLoop = b.place(new QGroupBox(this), QStringLiteral("FraLoop"), kButtonLeft, at(10),
                      kButtonWidth, 1020);
    chkUserLoop = b.place(new QCheckBox(QStringLiteral("AUTO LOOP"), FraLoop),
                          QStringLiteral("chkUserLoop"), 120, 120, 1800, 300);
    chkUserLoop->setToolTip(QStringLiteral("Execute with Loop"));
    txtLOOPnumber = new HexEntryBox(ctx, HexEntryBox::Kind::Count, FraLoop);
    b.place(txtLOOPnumber, QStringLiteral("txtLOOPnumber"), 120, 480, 720, 300);
    // Zero is the starting count, which the label under the box describes as a loop without end.
    txtLOOPnumber->setText(QStringLiteral("0"));
    txtLOOPnumber->setToolTip(QStringLiteral("enter the number of LOOP"));
    core::nameAsPart(txtLOOPnumber, QStringLiteral("count"));
    lblLOOPnumber = b.label(FraLoop, QStringLiteral("lblLOOPnumber"),
                            QStringLiteral("0 for infinty loop"), 120, 780, 1800);

    // Inventory options and parameters side by side, the list below them.
    constexpr int kRightLeft = 2400;
    FraInventoryOptions =
        b.place(new QGroupBox(QStringLiteral(" Inventory Options"), this),
                QStringLiteral("FraInventoryOptions"), kRightLeft, 60, 2520, 1260);
    chkInventoryAFIOptions =
        b.place(new QCheckBox(QStringLiteral(" AFI option flag"), FraInventoryOptions),
                QStringLiteral("chkInventoryAFIOptions"), 120, 300, 1680, 300);
    txtInventoryOptionalAFI = new HexEntryBox(ctx, HexEntryBox::Kind::Byte, FraInventoryOptions);
    b.place(txtInventoryOptionalAFI, QStringLiteral("txtInventoryOptionalAFI"), 1860, 300, 420,
            300);
    txtInventoryOptionalAFI->setText(QStringLiteral("00"));
    // Radio buttons with the same parent exclude one another, so this pair is independent of the
    // extension flag pair further down, which has its own group box.
    optInventorySlot[0] = b.place(new QRadioButton(QStringLiteral("1 slot"), FraInventoryOptions),
                                  QStringLiteral("optInventorySlot_0"), 120, 720, 1080, 300);
    optInventorySlot[1] = b.place(new QRadioButton(QStringLiteral("16 slots"), FraInventoryOptions),
                                  QStringLiteral("optInventorySlot_1"), 1260, 720, 1080, 300);
    optInventorySlot[0]->setChecked(true);
    // One request is one slot: the window never offers the other sixteen.
    optInventorySlot[1]->hide();

    // The options frame ends at 2400 + 2520 = 4920, which leaves a gap of 120 before this frame at
    // 5040. This frame is 3360 wide and ends at 8400, level with the right edge of the response
    // frame (2400 + 6000).
    constexpr int kParamsLeft = kRightLeft + 2640;
    FraInventoryParameters =
        b.place(new QGroupBox(QStringLiteral(" Inventory Parameters"), this),
                QStringLiteral("FraInventoryParameters"), kParamsLeft, 60, 3360, 1260);
    lblInventoryMaskLenght =
        b.label(FraInventoryParameters, QStringLiteral("lblInventoryMaskLenght"),
                QStringLiteral("Mask Lenght"), 120, 330);
    txtInventoryMaskLenght =
        new HexEntryBox(ctx, HexEntryBox::Kind::MaskLength, FraInventoryParameters);
    b.place(txtInventoryMaskLenght, QStringLiteral("txtInventoryMaskLenght"), 1080, 300, 420, 300);
    txtInventoryMaskLenght->setText(QStringLiteral("00"));
    // Connected after the setText above, so nothing that call emits can reach the slot while the
    // mask array still holds null pointers.
    connect(txtInventoryMaskLenght, &HexEntryBox::committed, this,
            &InventoryPage::UpdateMaskValueBoxes);
    lblInventoryMaskValue = b.label(FraInventoryParameters, QStringLiteral("lblInventoryMaskValue"),
                                    QStringLiteral("Mask Value"), 120, 750);
    // Box 7 at the left, box 0 at the right: the mask is typed most significant byte first.
    // Each box is just wide enough for its two widest digits, so the eight fill the frame.
    constexpr int kMaskBoxWidth = 285;
    // Box i sits at 960 + 285 * (7 - i): box 7 starts at 960 and box 0 at 2955, ending at 3240
    // inside the 3360 wide frame. The array index is therefore the byte's significance, not its
    // place from the left.
    for (int i = 0; i < 8; ++i) {
        auto* box = new HexEntryBox(ctx, HexEntryBox::Kind::Byte, FraInventoryParameters);
        b.place(box, WindowBuilder::indexed("txtInventoryMaskValue", i),
                960 + kMaskBoxWidth * (7 - i), 720, kMaskBoxWidth, 300);
        box->setText(QStringLiteral("00"));
        // An explicit hide survives the showing of the parent, so the box stays out of sight until
        // UpdateMaskValueBoxes shows it.
        box->hide();
        core::nameAsPart(box, QStringLiteral("byte %1").arg(i));
        txtInventoryMaskValue[static_cast<std::size_t>(i)] = box;
    }

    FraINVENTORYresponse =
        b.place(new QGroupBox(QStringLiteral("INVENTORY response"), this),
                QStringLiteral("FraINVENTORYresponse"), kRightLeft, 1440, 6000, 1860);
    lstTransponderUID = b.place(new QListWidget(FraINVENTORYresponse),
                                QStringLiteral("lstTransponderUID"), 120, 270, 5760, 1470);
    // A fixed-pitch font keeps the columns of the tag lines under their header. Its size is taken
    // from the page, which inherits the window's font, so the window has to set its font before it
    // creates this page.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(font().pointSize());
    lstTransponderUID->setFont(fixed);

    FraSystemInfo = b.place(new QGroupBox(QStringLiteral("SYSTEM INFO for one transponder"), this),
                            QStringLiteral("FraSystemInfo"), kRightLeft, 3420, 6000, 1920);
    optExtensionFlag[0] =
        b.place(new QRadioButton(QStringLiteral("Extension Flag = 0"), FraSystemInfo),
                QStringLiteral("optExtensionFlag_0"), 120, 270, 1800, 300);
    optExtensionFlag[1] =
        b.place(new QRadioButton(QStringLiteral("Extension Flag = 1"), FraSystemInfo),
                QStringLiteral("optExtensionFlag_1"), 120, 600, 1800, 300);
    // Gives the pair a definite state from the start, since extensionFlag reads button 0 alone.
    optExtensionFlag[0]->setChecked(true);
    cmdGetSystemInfo =
        commandButton(b, FraSystemInfo, "cmdGetSystemInfo", "Get System Info", 120, 1020, 1800);
    lstSystemInfo = b.place(new QListWidget(FraSystemInfo), QStringLiteral("lstSystemInfo"), 2040,
                            270, 3840, 1530);

    cmd_ISO15693_SendFrame =
        commandButton(b, this, "cmd_ISO15693_SendFrame", kSendFrameCaption, kRightLeft, 5460, 1800);
    txt_ISO15693_AnyFrame = new HexEntryBox(ctx, HexEntryBox::Kind::RawFrame, this);
    b.place(txt_ISO15693_AnyFrame, QStringLiteral("txt_ISO15693_AnyFrame"), kRightLeft + 1920, 5480,
            4080, 300);
    txt_ISO15693_AnyFrame->setSendButton(cmd_ISO15693_SendFrame);
}

// Combines the page's own choices with the rate and base flags, which the window supplies because
// they are kept outside this page.
InventoryOptions InventoryPage::inventoryOptions(DataRate rate, std::uint8_t base) const {
    InventoryOptions o;
    o.rate = rate;
    o.afiFlag = chkInventoryAFIOptions->isChecked();
    o.oneSlot = optInventorySlot[0]->isChecked();
    o.base = base;
    return o;
}

// Copies the texts without checking them; refusedParameterBox does the checking and has to run
// first if bad text is to be kept out of a request.
InventoryParameters InventoryPage::parameters() const {
    InventoryParameters p;
    p.afi = txtInventoryOptionalAFI->text();
    p.maskLength = txtInventoryMaskLenght->text();
    // Pushes all eight bytes, hidden ones included, with box 0 first. The order is thus least
    // significant byte first, the reverse of how the boxes read on screen, and the mask length
    // tells how many of them count.
    for (const HexEntryBox* box : txtInventoryMaskValue) p.mask.push_back(box->text());
    return p;
}

// Shows boxes 0 to needed - 1. A need of 2 shows boxes 1 and 0 at the right end of the row, and a
// need above 8 shows all eight. A box that is hidden keeps its text, which reappears when the
// length grows again.
void InventoryPage::UpdateMaskValueBoxes() {
    const int needed = maskByteCount(txtInventoryMaskLenght->text());
    for (int i = 0; i < 8; ++i)
        txtInventoryMaskValue[static_cast<std::size_t>(i)]->setVisible(i < needed);
}

// Reads the choice and not the visibility, so the answer also holds for products whose extension
// flag buttons are hidden.
bool InventoryPage::extensionFlag() const { return !optExtensionFlag[0]->isChecked(); }

// Checks in the order AFI, mask length, mask bytes and stops at the first refusal. The captions
// returned are not empty, so an empty result can stand for no refusal.
QString InventoryPage::refusedParameterBox() const {
    if (chkInventoryAFIOptions->isChecked() && !txtInventoryOptionalAFI->holdsValidText()) {
        // The check box caption starts with a blank for spacing, which does not belong in a
        // message.
        return chkInventoryAFIOptions->text().trimmed();
    }
    // The length is checked before the mask bytes because the number of bytes to check is derived
    // from it.
    if (!txtInventoryMaskLenght->holdsValidText()) return lblInventoryMaskLenght->text();
    // The cap at the array size keeps the index below in range when the length asks for more than
    // eight bytes. With a count of zero the loop is skipped and no mask byte is checked.
    const int sent = std::min(maskByteCount(txtInventoryMaskLenght->text()),
                              static_cast<int>(txtInventoryMaskValue.size()));
    for (int i = 0; i < sent; ++i) {
        if (!txtInventoryMaskValue[static_cast<std::size_t>(i)]->holdsValidText()) {
            // The mask bytes share one label, so the caption does not tell which byte was refused.
            return lblInventoryMaskValue->text();
        }
    }
    return {};
}

// Replaces the list's content completely. The header lines occupy the first rows, so a tag's row
// number is its index in tagLines plus the number of header lines.
void InventoryPage::showTags(const QString& caption, const QStringList& tagLines) {
    FraINVENTORYresponse->setTitle(caption);
    lstTransponderUID->clear();
    lstTransponderUID->addItems(inventoryListHeader() + tagLines);
}

void InventoryPage::showMessage(const QString& caption, const QString& message) {
    showTags(caption, {});
    // Passing the list to the constructor appends the item and gives the list ownership; the next
    // clear deletes it together with its mark.
    auto* line = new QListWidgetItem(message, lstTransponderUID);
    line->setData(kMessageLineRole, true);
}

// A row outside the list has no item and gives false. Header lines and tag lines carry no mark and
// give false too, so false alone does not prove that the row holds a tag.
bool InventoryPage::isMessageLine(int row) const {
    const QListWidgetItem* line = lstTransponderUID->item(row);
    return line && line->data(kMessageLineRole).toBool();
}

}  // namespace iso15693
