/*
 * Lays out the ISO15693 window, prepares it for the selected product and collects the options that
 * its requests need. The constructor builds the widgets once; load then resets the state, adapts
 * the visible controls to the product and talks to the board, and unload drops the loop flags. Two
 * pages share one rectangle, and state_.ModeTabIndex records which of them is showing. Settings
 * that outlive the window, such as the chosen tag's UID and the page-write mode, are in the
 * context's shared values. Three small functions derive the firmware test, the address width and
 * the product layout from plain values.
 */
#include "iso15693/iso15693_window.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <cmath>

#include "core/app_context.hpp"
#include "core/echo_handshake.hpp"
#include "core/input_names.hpp"
#include "core/reconnect.hpp"
#include "core/run_guard.hpp"
#include "iso15693/inventory_page.hpp"
#include "iso15693/side_frames.hpp"
#include "iso15693/user_mode_page.hpp"
#include "widgets/hex_entry_box.hpp"
#include "widgets/log_view.hpp"
#include "widgets/memory_view.hpp"
#include "widgets/page_write_panel.hpp"
#include "widgets/window_builder.hpp"

namespace iso15693 {

using widgets::WindowBuilder;

namespace {

// The window's design size, in twips.
constexpr int kWidth = 14145;
constexpr int kHeight = 10335;
// The page runs from 420 to 6360, the same bottom edge as the memory view (2640 + 3720), just
// above the request strip at 6420. It ends at 8760 on the right, 120 short of the side column.
constexpr int kPageLeft = 120;
constexpr int kPageTop = 420;
constexpr int kPageWidth = 8640;
constexpr int kPageHeight = 5940;
constexpr int kSideLeft = 8880;
constexpr int kSideWidth = 5145;
constexpr int kViewTop = 2640;
constexpr int kViewHeight = 3720;

}  // namespace

// Compares the parts from left to right, and the first difference decides. "1.10" passes because
// 10 is greater than 4, where a text comparison would fail it; "1.4" fails because its absent
// third part counts as 0.
bool anticollisionFirmware(const QString& mcuRevision) {
    if (mcuRevision.isEmpty()) return false;
    const QStringList parts = mcuRevision.split(QLatin1Char('.'));
    const int first[] = {1, 4, 1};
    for (int i = 0; i < std::max<int>(3, static_cast<int>(parts.size())); ++i) {
        // The start-up detection writes the revision as decimal numbers of one byte each.
        const int n = i < parts.size() ? parts[i].toInt() : 0;
        const int wanted = i < 3 ? first[i] : 0;
        if (n != wanted) return n > wanted;
    }
    // No part differed, so the revision is exactly the first one that fits.
    return true;
}

// Counts the bits of the highest byte address and rounds up to whole hex digits of four bits. For
// 1024 bytes, log2(1023) rounds to 10 bits, and (10 - 1) / 4 + 1 gives 3 digits; for 256 bytes, 8
// bits give 2.
int addressDigits(std::int32_t memorySizeBytes) {
    // A memory of fewer than two bytes has no second address to count bits for.
    if (memorySizeBytes < 2) return 1;
    const int bits = static_cast<int>(std::lround(std::log2(double(memorySizeBytes) - 1)));
    // Subtracting 1 first keeps exact multiples of four from gaining a digit: 8 bits give 7 / 4 +
    // 1 = 2. Two bytes of memory give 0 bits, and since integer division truncates toward zero,
    // the result is still 1.
    return (bits - 1) / 4 + 1;
}

// Maps a product reference to its layout by prefix. The prefixes exclude one another, so the order
// of the tests does not matter. Fields not set in a branch keep the struct's defaults, where
// multipleReads is the one that starts as true.
ProductLayout productLayout(const QString& reference) {
    ProductLayout l;
    if (reference.startsWith(QLatin1String("VEL-C")) ||
        reference.startsWith(QLatin1String("VEL-D"))) {
        l.kill = true;
        l.lockBlock = true;
        return l;
    }
    if (reference.startsWith(QLatin1String("VELS-A"))) {
        l.kill = true;
        l.lockBlock = true;
        l.multipleReads = false;
        return l;
    }
    if (reference.startsWith(QLatin1String("VELS-BXE")) ||
        reference.startsWith(QLatin1String("VELS-CX")) ||
        reference.startsWith(QLatin1String("DUONX"))) {
        l.passwords = true;
        // Looks at the last character of the whole reference, not of the prefix: a reference that
        // starts with VELS-BXE but ends in another character takes the else branch.
        if (reference.endsWith(QLatin1Char('E'))) {
            l.energyHarvesting = true;
            l.extensionOptionsShown = true;
        } else {
            // Here the options stay hidden while flag 1 is preset, so the user gets a fixed value
            // instead of a choice.
            l.extensionFlag = true;
        }
        return l;
    }
    // A reference of none of the three groups keeps the design layout.
    l.kill = true;
    l.lockBlock = true;
    l.extensionOptionsShown = true;
    return l;
}

// link_ is given log_, and members are initialised in the order the class declares them, so log_
// has to stay declared before link_.
Iso15693Window::Iso15693Window(core::AppContext& ctx, QWidget* parent)
    : core::ToolWindow(ctx, core::WindowKind::Iso15693, parent),
      log_(ctx),
      link_(ctx, log_),
      controls_(ctx.values, core::CommandControls::StopFlag::Clears),
      anticollisionControls_(ctx.values, core::CommandControls::StopFlag::LeavesAlone) {
    setObjectName(QStringLiteral("frmTQ73RN_ISO15693_UI"));
    setWindowTitle(QString::fromLatin1(kWindowCaption));
    // The font is set before build so that the children inherit it; the inventory page reads its
    // point size while it is being constructed.
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
    build();
}

Iso15693Window::~Iso15693Window() = default;

QSize Iso15693Window::sizeHint() const {
    const WindowBuilder b(this);
    return {b.px(kWidth), b.px(kHeight)};
}

// Runs once, from the constructor. The widgets have to exist before the control lists near the end
// take their pointers, and before the two wiring calls.
void Iso15693Window::build() {
    const WindowBuilder b(this);

    tabStripchoice_ = b.place(new QTabBar(this), QStringLiteral("tabStripchoice"), kPageLeft, 60,
                              kPageWidth, 360);
    tabStripchoice_->addTab(QStringLiteral("&Inventory"));
    tabStripchoice_->addTab(QStringLiteral("&User Mode"));
    tabStripchoice_->setExpanding(false);
    // A tab is named for the page it shows, not for the command of that page's first button.
    for (int i = 0; i < tabStripchoice_->count(); ++i) {
        tabStripchoice_->setAccessibleTabName(
            i,
            core::partName(core::shownText(tabStripchoice_->tabText(i)), QStringLiteral("page")));
    }
    // Connected after the tabs are added, because adding the first tab already changes the current
    // index. The strip counts from 0 and the pages from 1; with no current tab, -1 becomes 0,
    // which tabChosen ignores.
    connect(tabStripchoice_, &QTabBar::currentChanged, this,
            [this](int index) { tabChosen(index + 1); });
    // A click on a tab, or its key, gives the strip the focus, as Tab reaches the page
    // from there: the control that had it may go with the page.
    tabStripchoice_->setFocusPolicy(Qt::StrongFocus);
    tabStripchoice_->installEventFilter(this);

    inventory_ = b.place(new InventoryPage(ctx(), this), QStringLiteral("fraMode_1"), kPageLeft,
                         kPageTop, kPageWidth, kPageHeight);
    inventory_->setFrameShape(QFrame::StyledPanel);
    user_ = b.place(new UserModePage(ctx(), this), QStringLiteral("fraMode_2"), kPageLeft, kPageTop,
                    kPageWidth, kPageHeight);
    user_->setFrameShape(QFrame::StyledPanel);
    // Both pages occupy the same rectangle, so one of them has to be hidden at any time.
    user_->hide();

    tagInfo_ = b.place(new TagInfoFrame(ctx(), this), QStringLiteral("frmWriteTime"), kSideLeft, 60,
                       kSideWidth, 1440);
    dataRate_ = b.place(new DataRateFrame(this), QStringLiteral("FraDataRate"), kSideLeft, 1560,
                        kSideWidth, 960);
    lstReadView_ = b.place(new widgets::MemoryView(ctx(), this), QStringLiteral("lstReadView"),
                           kSideLeft, kViewTop, kSideWidth, kViewHeight);
    // The panel starts a little higher than the view and covers it whole.
    fraPageWrite_ = b.place(
        new widgets::PageWritePanel(ctx(), widgets::PageWritePanel::FillTrigger::OnLeave, this),
        QStringLiteral("fraPageWrite"), kSideLeft, kViewTop - 60, kSideWidth, kViewHeight + 60);
    // Being created after the view, the panel is stacked above it and would hide it if left
    // visible.
    fraPageWrite_->hide();

    auto* fra = b.place(new QFrame(this), QStringLiteral("Fra"), kPageLeft, 6420, 13905, 780);
    b.label(fra, QStringLiteral("lbl_ISO15693_request"), QStringLiteral("request ="), 0, 60);
    txtRequest_ = b.display(fra, QStringLiteral("txt_ISO15693_request"), 1080, 0, 12825);
    b.label(fra, QStringLiteral("lbl_ISO15693_answer"), QStringLiteral("answer ="), 0, 450);
    txtAnswer_ = b.display(fra, QStringLiteral("txt_ISO15693_answer"), 1080, 390, 12825);
    // The answers of the fast-parameter selects: kept apart, not shown over the answer.
    txtFastAnswer_ =
        b.display(fra, QStringLiteral("txt_ISO15693_answer_FastProtocol"), 1080, 390, 12825);
    txtFastAnswer_->setText(QStringLiteral("Fast Protocol Answer (Hidden)"));
    txtFastAnswer_->hide();
    // The link is constructed without its text boxes because they do not exist until now; it needs
    // them before the first exchange.
    link_.setBoxes(txtRequest_, txtAnswer_, txtFastAnswer_);

    auto* fraLog =
        b.place(new QGroupBox(this), QStringLiteral("FraLog"), kPageLeft, 7260, 13905, 2955);
    logBox_ = b.place(new widgets::LogView(fraLog), QStringLiteral("rtfISO15693LogEdit"), 120, 180,
                      11400, 2655);
    auto* save = b.place(new QPushButton(QStringLiteral("Save Log"), fraLog),
                         QStringLiteral("cmdSaveLog"), 11640, 1920, 2145, 375);
    auto* clear = b.place(new QPushButton(QStringLiteral("Clear Log"), fraLog),
                          QStringLiteral("cmdClearLog"), 11640, 2400, 2145, 375);
    connect(save, &QPushButton::clicked, this, [this] { log_.save(); });
    connect(clear, &QPushButton::clicked, this, [this] { log_.clear(); });

    InventoryPage& inv = *inventory_;
    UserModePage& um = *user_;
    // The controls that EnableCommandControls switches together. Naming a frame also covers the
    // entry boxes inside it, since Qt disables children with their parent. The loop boxes and the
    // STOP button are left out because they have to stay usable while a run lasts. A new command
    // button belongs in this list.
    controls_.setControls({
        tabStripchoice_,
        dataRate_,
        tagInfo_,
        inv.cmdInventory,
        inv.cmdStayQuiet,
        inv.cmdSelect,
        inv.cmdResetToReady,
        inv.cmdInitiate,
        inv.cmdFastInitiate,
        inv.cmdInventoryInitiated,
        inv.cmdFastInventoryInitiated,
        inv.FraInventoryParameters,
        inv.FraInventoryOptions,
        inv.cmd_ISO15693_SendFrame,
        inv.cmdGetSystemInfo,
        inv.optExtensionFlag[0],
        inv.optExtensionFlag[1],
        inv.txt_ISO15693_AnyFrame,
        um.cmdReadUser,
        um.cmdFastReadSingleBlock,
        um.cmdReadMultipleBlock,
        um.cmdFastReadMultipleBlock,
        um.cboPageSize,
        um.txtUserAddress[0],
        um.txtUserAddress[1],
        um.cmdWriteSingleBlock,
        um.FraAFI,
        um.cmdWriteAFI,
        um.cmdLockAFI,
        um.FraDSFID,
        um.cmdWriteDSFID,
        um.cmdLockDSFID,
        um.FraKill,
        um.cmdKill,
        um.cmdWriteKill,
        um.cmdLockKill,
        um.cmdLockBlock,
        um.cmdGetMultipleBlockSecurityStatus,
        um.chkLockBits,
        um.FraPasswordRF,
        um.cmdWriteSectorPassword,
        um.cmdLockSectorPassword,
        um.cmdPresentSectorPassword,
        um.OptPasswordNumber[0],
        um.OptPasswordNumber[1],
        um.OptPasswordNumber[2],
    });
    blockRunExtras_ = {um.FraEnergyHarvesting, inv.cmdAntiCollisionIso15693};
    anticollisionControls_.setControls({inv.cmdAntiCollisionIso15693});

    wireInventoryPage();
    wireUserModePage();
}

// Brings the window to its starting state for the product now selected. The widgets are set up
// first and the board is addressed last, so an early return from the handshake still leaves a
// complete window.
void Iso15693Window::load() {
    core::ProgramValues& v = ctx().values;
    const WindowBuilder b(this);
    setGeometry(b.px(250), b.px(250), b.px(kWidth), b.px(kHeight));
    log_.attach(logBox_);
    state_.InventoryLoopEnabled = false;
    inventory_->cmdAntiCollisionIso15693->setVisible(anticollisionFirmware(v.McuRevisionText));
    // A density of 8 still fits one address byte; 16 takes two.
    v.AddressByteCount = v.SelectedProduct.Density > 8 ? 2 : 1;
    state_.Iso15693BaseFlags = 0;

    tagInfo_->lblLoopCount->clear();
    inventory_->txtLOOPnumber->hide();
    inventory_->lblLOOPnumber->hide();
    v.ReadViewTopLine = 1;
    // Set before showPage, because moving the strip to another tab emits currentChanged. tabChosen
    // then finds the index already current and returns without starting a run.
    state_.ModeTabIndex = 1;
    showPage(1);
    lstReadView_->empty();

    // FillPageSizeList: "1" up to the product's page size, that last one chosen.
    QComboBox* pages = user_->cboPageSize;
    // Emptied first so that a repeated load does not append to the earlier entries.
    pages->clear();
    for (int i = 1; i <= v.SelectedProduct.PageSize; ++i) pages->addItem(QString::number(i));
    // A page size of 4 gives the entries 1 to 4 and selects index 3. With no entries the index is
    // -1, which means no selection.
    pages->setCurrentIndex(pages->count() - 1);

    user_->cmdStopCommand->hide();
    user_->setAddressWidth(addressDigits(v.MemorySizeBytes), v.AddressMask);
    applyProductLayout();

    // The scope covers the board exchanges that follow and ends when load returns, by either path.
    core::RunScope run(*this);
    const core::ShowText showAnswer = [this](const QString& a) { txtAnswer_->setText(a); };
    if (core::EchoHandshake(run, core::EchoCaller::Load, core::BoardSetup::Iso15693, log_,
                            showAnswer)) {
        // Ends the load without sending the set-up, and leaves the answer box with the text it
        // holds.
        return;
    }
    // The request callback ignores the text it is given and clears the box, so the set-up requests
    // do not appear there. Answers do appear while the set-up runs, and both boxes are cleared
    // after it.
    core::sendLoadSetup(
        ctx(), core::BoardSetup::Iso15693, log_, [this](const QString&) { txtRequest_->clear(); },
        showAnswer);
    txtRequest_->clear();
    txtAnswer_->clear();
}

// Applies each field of the layout, whether true or false, so nothing remains from a product
// loaded earlier.
void Iso15693Window::applyProductLayout() {
    const ProductLayout l = productLayout(ctx().values.SelectedProduct.Reference);
    UserModePage& um = *user_;
    um.FraKill->setVisible(l.kill);
    um.FraEnergyHarvesting->setVisible(l.energyHarvesting);
    um.FraPasswordRF->setVisible(l.passwords);
    um.cmdLockBlock->setVisible(l.lockBlock);
    // commandOptions reads this box for each request, so a tick left from an earlier product would
    // change the new one's requests.
    um.chkLockBits->setChecked(false);
    um.cmdReadMultipleBlock->setVisible(l.multipleReads);
    um.cmdFastReadMultipleBlock->setVisible(l.multipleReads);
    for (QRadioButton* o : inventory_->optExtensionFlag) o->setVisible(l.extensionOptionsShown);
    // Checked even when the buttons are hidden, because extensionFlag takes its value from them.
    // Checking one releases the other.
    inventory_->optExtensionFlag[l.extensionFlag ? 1 : 0]->setChecked(true);
}

// Clears both loop flags. AutoLoopEnabled is kept in the shared values and would otherwise stay
// set after this window is gone.
void Iso15693Window::unload() {
    ctx().values.AutoLoopEnabled = false;
    state_.InventoryLoopEnabled = false;
}

reader::LibraryStatus Iso15693Window::DEMO_TQ73RN_A_reconnect_iso15693(bool boolSpeed) {
    // The core:: prefix is required: without it the name would be looked up as this member
    // function.
    return core::DEMO_TQ73RN_A_reconnect_iso15693(ctx(), boolSpeed);
}

// Takes a page number counted from 1. Callers set ModeTabIndex to the same number first, so that
// the signal from the strip has no further effect.
void Iso15693Window::showPage(int index) {
    inventory_->setVisible(index == 1);
    user_->setVisible(index == 2);
    tabStripchoice_->setCurrentIndex(index - 1);
}

// Switches pages as a run of its own, which does not begin if the run scope was not started. The
// shared values are reset before the events are pumped, the widgets changed after it.
void Iso15693Window::tabChosen(int index) {
    if (index < 1 || index == state_.ModeTabIndex) return;
    core::RunScope run(*this);
    if (!run.started()) return;
    core::ProgramValues& v = ctx().values;
    v.PageWriteMode = kWriteSingleBlock;
    v.AutoLoopEnabled = false;
    // Pumping events can end the run, in which case the page and its recorded index stay as they
    // were.
    if (run.pumpEnds()) return;
    lstReadView_->hide();
    fraPageWrite_->dismiss();
    state_.ModeTabIndex = index;
    showPage(index);
    // Unticked to agree with AutoLoopEnabled, which was cleared above.
    inventory_->chkUserLoop->setChecked(false);
}

// Takes a snapshot of the controls at the moment of the call; a later change in a check box does
// not reach options already returned.
CommandOptions Iso15693Window::commandOptions() const {
    CommandOptions o;
    o.rate = dataRate_->rate();
    o.selectFlag = tagInfo_->chk_Select_Address_flag[0]->isChecked();
    o.addressFlag = tagInfo_->chk_Select_Address_flag[1]->isChecked();
    o.lockBits = user_->chkLockBits->isChecked();
    o.base = state_.Iso15693BaseFlags;
    return o;
}

// Joins the current options with the UID of the chosen tag, which is read from the shared values
// on each call.
Addressing Iso15693Window::addressing() const {
    return {commandOptions(), ctx().values.TransponderUID};
}

InventoryOptions Iso15693Window::inventoryOptions() const {
    return inventory_->inventoryOptions(dataRate_->rate(), state_.Iso15693BaseFlags);
}

void Iso15693Window::commitFocusedBox() {
    // The cast gives null when nothing has the focus or when the focused widget is of another
    // kind. The application has one focus widget for all its windows, hence the test that the box
    // belongs to this one.
    if (auto* box = qobject_cast<widgets::HexEntryBox*>(QApplication::focusWidget())) {
        if (isAncestorOf(box)) box->commit();
    }
}

// Handles three cases for watched widgets and passes the rest to the base class. Returning true
// consumes the event, while false lets the widget process it as usual.
bool Iso15693Window::eventFilter(QObject* watched, QEvent* event) {
    // Before the page changes: the control with the focus may be on the page that hides.
    if (watched == tabStripchoice_ && event->type() == QEvent::Shortcut &&
        tabStripchoice_->isEnabled()) {
        tabStripchoice_->setFocus(Qt::ShortcutFocusReason);
        // The event is not consumed: the strip still has to act on the shortcut and change the
        // tab.
        return false;
    }
    // A click is a press and a release on the label: the release comes here wherever the
    // pointer was dragged after the press, and a release off the label chooses nothing.
    QLabel* tag = tagInfo_->lblChoosenTag;
    // A filter sees an event before the widget does, even when the widget is disabled, so the
    // enabled state has to be tested here. The position is relative to the label, as is its rect.
    if (watched == tag && event->type() == QEvent::MouseButtonRelease && tag->isEnabled() &&
        tag->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        lblChoosenTag_Click();
        return true;
    }
    // A tag line chosen from the keyboard is taken as a click takes it.
    QListWidget* tags = inventory_->lstTransponderUID;
    // The current row is -1 when no line is current, and the key then goes on to the base class.
    if (watched == tags && event->type() == QEvent::KeyPress && tags->currentRow() >= 0) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return is the key of the main block and Enter the one of the keypad; Qt reports them as
        // different keys.
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The row is passed on as it is, so header and message lines reach the click handler
            // as well.
            lstTransponderUID_Click(tags->currentRow());
            return true;
        }
    }
    return core::ToolWindow::eventFilter(watched, event);
}

}  // namespace iso15693
