/*
 * Runs the ISO14443-B window: each click starts a run, builds a request from the boxes, exchanges
 * it with the tag and puts the decoded answer back into the panels. The product chosen decides
 * whether the REQB panel or the memory-tag panels are shown. Long work pauses between exchanges
 * through the run's pumpEnds(), during which other clicks are handled; a true result means the
 * handler must return at once. Loop ticks, the stop request and the read view's lines are shared
 * through the program values, so a handler called in such a pause can steer the run that is
 * waiting.
 */
#include "iso14443b/iso14443b_window.hpp"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/app_context.hpp"
#include "core/busy_pointer.hpp"
#include "core/hex_checks.hpp"
#include "core/memoire.hpp"
#include "core/product_catalogue.hpp"
#include "core/reconnect.hpp"
#include "core/run_guard.hpp"
#include "iso14443b/answers.hpp"
#include "iso14443b/anticollision_panel.hpp"
#include "iso14443b/any_frame_row.hpp"
#include "iso14443b/block_range_panel.hpp"
#include "iso14443b/reqb_panel.hpp"
#include "iso14443b/window_common.hpp"
#include "transceiver/frames.hpp"
#include "transceiver/iso14443b_answers.hpp"
#include "transceiver/sola_answers.hpp"
#include "widgets/hex_entry_box.hpp"
#include "widgets/memory_view.hpp"
#include "widgets/page_write_panel.hpp"
#include "widgets/window_builder.hpp"

namespace iso14443b {

namespace {

// The pause after each REQB, WUPB or anticollision pass: long enough for a click on
// "Loop" or on another command to be taken before the next pass.
constexpr int kPassPausePasses = 10001;

const QString kTitleCards = QStringLiteral("ISO14443-B Cards user interface (SOLAxxx) :");
const QString kTitleGeneric = QStringLiteral("ISO14443-B user interface : ");
const QString kNoPupi = QStringLiteral("00000000");

// Every write of the window is one block of four bytes.
constexpr int kWriteBytes = 4;
const QString kWriteCaption = QStringLiteral("Write Single Block");

std::string latin1(const QString& s) { return s.toLatin1().toStdString(); }
QString qs(const std::string& s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

}  // namespace

// Only the controls are made here; what depends on the product, and the first exchanges with the
// reader, wait for load().
Iso14443bWindow::Iso14443bWindow(core::AppContext& ctx, QWidget* parent)
    : core::ToolWindow(ctx, core::WindowKind::Iso14443B, parent),
      log_(ctx),
      commands_(ctx.values, core::CommandControls::StopFlag::Clears) {
    setObjectName(QStringLiteral("frmTQ73RN_ISO14443B_UI"));
    setWindowTitle(QStringLiteral("   ISO14443-B  user interface  "));
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
    build();
}

Iso14443bWindow::~Iso14443bWindow() = default;

QSize Iso14443bWindow::sizeHint() const {
    const widgets::WindowBuilder b(this);
    return {b.px(kWindowWidth), b.px(kWindowHeight)};
}

void Iso14443bWindow::build() {
    const widgets::WindowBuilder b(this);

    title_ = b.label(this, QStringLiteral("lbl_title_ISO14443B"), kTitleCards, 240, 120, 9000, 480);
    QFont titleFont = title_->font();
    titleFont.setPointSize(18);
    title_->setFont(titleFont);

    // This panel and the memory-tag panel below start at the same corner: applyLayout() shows one
    // and hides the other.
    reqb_ = b.place(new ReqbPanel(ctx(), b, this), QStringLiteral("Fra_14443B_ReqBWupB"), 120, 720,
                    9120, 3720);
    memoryTags_ =
        b.place(new MemoryTagPanel(ctx(), b, this), QStringLiteral("Frame1"), 120, 720, 5520, 3720);
    anticollision_ = b.place(new AnticollisionPanel(b, this), QStringLiteral("FraAnticol"), 120,
                             4560, 13320, 1560);
    // The block commands right of the memory-tag commands, the read view and the
    // page-write panel in one place further right.
    blockRange_ = b.place(new BlockRangePanel(ctx(), b, this), QStringLiteral("fraBlockRange"),
                          5760, 720, 1920, 2880);
    // The read view and the page-write panel also share one corner, which is why a read dismisses
    // the panel before it shows the view.
    view_ = b.place(new widgets::MemoryView(ctx(), this), QStringLiteral("lstReadView"), 7800, 840,
                    5640, 3600);
    pageWrite_ =
        new widgets::PageWritePanel(ctx(), widgets::PageWritePanel::FillTrigger::OnChange, this);
    b.place(pageWrite_, QStringLiteral("fraPageWrite"), 7800, 840, widgets::kPageWritePanelWidth,
            widgets::kPageWritePanelHeight);
    anyFrame_ = new AnyFrameRow(
        ctx(), b, this,
        {"cmd_ISO14443B_SendFrame", "txt_ISO14443B_AnyFrame", "lbl_ISO14443B_request",
         "txt_ISO14443B_request", "lbl_ISO14443B_answer", "txt_ISO14443B_answer"},
        120, 6240);
    anyFrame_->sendButton()->setToolTip(QStringLiteral(
        "Write Enable Latch Sequence (if selected) + Page Write Operation Sequence"));

    const LogFrame logFrame =
        buildLogFrame(b, this, "rtfISO14443BLogEdit", log_, 120, 6720, 13320, 3030);
    logBox_ = logFrame.box;

    // These are the controls switched off together while a block command works. STOP and the
    // anticollision controls are not among them, so they can still be clicked in a pause of a read
    // or write.
    QList<QWidget*> controls = memoryTags_->commandControls();
    controls << blockRange_->commandControls() << anyFrame_->sendButton() << anyFrame_->frameBox()
             << logFrame.save << logFrame.clear;
    commands_.setControls(controls);

    connect(reqb_, &ReqbPanel::reqbClicked, this, [this] { reqbClicked(false); });
    connect(reqb_, &ReqbPanel::wupbClicked, this, [this] { reqbClicked(true); });
    connect(reqb_, &ReqbPanel::attribClicked, this, &Iso14443bWindow::attribClicked);
    // The tick is stored where the loop tests it after each pass, so unticking during a pause ends
    // the loop without a further pass.
    connect(reqb_, &ReqbPanel::loopClicked, this,
            [this](bool ticked) { ctx().values.ReqBLoopEnabled = ticked; });
    connect(memoryTags_, &MemoryTagPanel::commandClicked, this, &Iso14443bWindow::memoryTagCommand);
    connect(anticollision_, &AnticollisionPanel::anticollisionClicked, this,
            &Iso14443bWindow::anticollisionClicked);
    connect(anticollision_, &AnticollisionPanel::loopClicked, this,
            [this](bool ticked) { ctx().values.AnticollisionLoopEnabled = ticked; });
    connect(anyFrame_, &AnyFrameRow::sendClicked, this, &Iso14443bWindow::sendFrameClicked);
    connect(blockRange_->readButton(), &QPushButton::clicked, this, &Iso14443bWindow::readClicked);
    connect(blockRange_->writeButton(), &QPushButton::clicked, this,
            &Iso14443bWindow::writeSetUpClicked);
    connect(blockRange_->stopButton(), &QPushButton::clicked, this,
            [this] { commands_.stopClicked(blockRange_->stopButton()); });
    // A Write refused for its range leaves the panel open with the boxes on: the range the
    // panel names follows what they hold.
    connect(blockRange_, &BlockRangePanel::rangeEdited, this, [this] {
        if (!pageWrite_->isHidden()) pageWrite_->tellWrites(blocksWrittenNow());
    });
    connect(pageWrite_, &widgets::PageWritePanel::writeClicked, this,
            &Iso14443bWindow::writeClicked);
    connect(pageWrite_, &widgets::PageWritePanel::cancelClicked, this,
            &Iso14443bWindow::cancelClicked);
}

// Prepares the window for the selected product, then talks to the reader. The log is attached and
// the address boxes are set up before the run starts, so both are ready when the load exchanges
// take place.
void Iso14443bWindow::load() {
    core::ProgramValues& v = ctx().values;
    v.ScriptLoopEnabled = false;
    v.AnticollisionLoopEnabled = false;
    v.ReqBLoopEnabled = false;
    const widgets::WindowBuilder b(this);
    setGeometry(b.px(kWindowLeft), b.px(kWindowTop), b.px(kWindowWidth), b.px(kWindowHeight));
    log_.attach(logBox_);
    v.AddressByteCount = 1;
    view_->empty();
    view_->hide();
    // Hidden before setUp() changes the address boxes: the rangeEdited handler does nothing while
    // the panel is hidden.
    pageWrite_->hide();
    v.ReadViewTopLine = 1;
    blockRange_->setUp(addressWidth(v.MemorySizeBytes), v.AddressMask,
                       core::densityBlockMask(v.SelectedProduct));

    core::RunScope run(*this);
    if (!run.started()) return;
    // A true result ends the load here, leaving the slot grid and the layout as they were.
    if (runLoadExchanges(run, core::BoardSetup::Iso14443B, log_, *anyFrame_)) return;
    anticollision_->resetGrid();
    applyLayout();
}

void Iso14443bWindow::applyLayout() {
    // Exactly this reference, case included, is the generic card; every other product
    // of the window is a memory tag.
    generic_ = ctx().values.SelectedProduct.Reference == QLatin1String(kIso14443bGenericReference);
    reqb_->setVisible(generic_);
    memoryTags_->setVisible(!generic_);
    anticollision_->setVisible(!generic_);
    blockRange_->setVisible(!generic_);
    title_->setText(generic_ ? kTitleGeneric : kTitleCards);
}

// With both flags down, a loop waiting in its pause makes no further pass once the window is
// unloaded.
void Iso14443bWindow::unload() {
    core::ProgramValues& v = ctx().values;
    v.AnticollisionLoopEnabled = false;
    v.ReqBLoopEnabled = false;
}

reader::LibraryStatus Iso14443bWindow::DEMO_TQ73RN_A_reconnect_iso14443B() {
    return core::DEMO_TQ73RN_A_reconnect_iso14443B(ctx());
}

// Bundles what an exchange needs, including the two boxes that show its request and answer.
// Commands and raw frames both use it, so those boxes follow the window's latest exchange
// whichever way it was sent.
TagExchangeTarget Iso14443bWindow::exchangeTarget() {
    return {ctx(), core::BoardSetup::Iso14443B, log_, anyFrame_->requestBox(),
            anyFrame_->answerBox()};
}

TagAnswer Iso14443bWindow::exchange(const std::string& request, const QString& title) {
    return ExchangeTagFrame(exchangeTarget(), request, title);
}

// ---- REQB, WUPB, ATTRIB -----------------------------------------------------------------

void Iso14443bWindow::reqbClicked(bool wakeUp) {
    // Clicked in another run's pause (a pass of its own loop), it makes one pass there: a
    // second loop would hold the first until it ended.
    const bool inAnotherRun = runDepth() > 0;
    // The run depth is read before this scope starts: it is meant to tell of a run already under
    // way, not of this one.
    core::RunScope run(*this);
    if (!run.started()) return;
    // Has to come before the boxes are read, so that an entry still being edited is completed
    // first.
    commitFocusedBox(this);
    // Its own loop holds the keys on its box; a pass inside another run leaves them.
    const core::LoopKeys keys(run, inAnotherRun ? nullptr : reqb_->loopBox());
    do {
        // A REQB wipes the earlier result, so a failed one leaves bare labels and a zero PUPI. A
        // WUPB leaves the shown values standing until a good answer replaces the labels.
        if (!wakeUp) {
            reqb_->showAtqb(atqbPrefixes());
            reqb_->setPupi(kNoPupi);
        }
        // The boxes are read anew in every pass: a change made during a pause counts.
        const ReqbPanel::Box afi = reqb_->afi();
        // A bad entry ends the whole loop, not just this pass; the Loop tick itself is left as it
        // is.
        if (!core::IsHexBox(ctx().ui(), afi.text, afi.name)) return;
        const std::string request =
            transceiver::reqbRequest(latin1(afi.text), transceiver::reqbParam(reqb_->n(), wakeUp));
        const TagAnswer a =
            exchange(request, wakeUp ? QStringLiteral("WUPB") : QStringLiteral("REQB"));
        if (a.good()) {
            reqb_->showAtqb(atqbLabels(a.text));
            const std::string pupi = transceiver::atqbPupi(latin1(a.text));
            // Only a REQB fills the PUPI box, and only when the answer held one; otherwise the
            // zeros set at the start of the pass remain.
            if (!wakeUp && !pupi.empty()) reqb_->setPupi(qs(pupi));
        }
        // The run it was clicked in goes on with its own pause.
        if (inAnotherRun) return;
        // The pause comes after the last pass too, and the flag is tested after it, so a change of
        // the tick made during the pause decides whether another pass follows.
        if (run.pumpEnds(kPassPausePasses)) return;
    } while (ctx().values.ReqBLoopEnabled);
}

// The labels go back to their prefixes first, so a refused entry or a failed exchange cannot leave
// an older answer on show. All five boxes are checked before anything is sent, and the first bad
// one ends the command. The order of attribBoxes() must match the parameters of attribRequest(),
// since the texts are passed on by position.
void Iso14443bWindow::attribClicked() {
    core::RunScope run(*this);
    if (!run.started()) return;
    commitFocusedBox(this);
    reqb_->showAttrib(attribPrefixes());
    const std::array<ReqbPanel::Box, 5> boxes = reqb_->attribBoxes();
    for (const ReqbPanel::Box& box : boxes) {
        if (!core::IsHexBox(ctx().ui(), box.text, box.name)) return;
    }
    const std::string request = transceiver::attribRequest(
        latin1(boxes[0].text), latin1(boxes[1].text), latin1(boxes[2].text), latin1(boxes[3].text),
        latin1(boxes[4].text));
    const TagAnswer a = exchange(request, QStringLiteral("ATTRIB"));
    if (a.good()) reqb_->showAttrib(attribLabels(a.text));
}

// ---- Memory-tag commands and raw frames ---------------------------------------------------

void Iso14443bWindow::memoryTagCommand(MemoryTagPanel::Command command) {
    core::RunScope run(*this);
    if (!run.started()) return;
    commitFocusedBox(this);
    using C = MemoryTagPanel::Command;
    // Each command is a single exchange. INITIATE and GET UID also take a value from the answer;
    // the others leave their outcome to the log and the request and answer boxes.
    switch (command) {
        case C::Initiate: {
            const TagAnswer a =
                exchange(std::string(transceiver::kSolaInitiate), QStringLiteral("INITIATE"));
            const auto chipId = transceiver::solaChipId(latin1(a.text));
            // Both tests are needed: the answer must be good and must hold a chip ID. Failing
            // either, the earlier chip ID stays in its box for a later SELECT.
            if (a.good() && chipId) memoryTags_->setChipId(qs(*chipId));
            break;
        }
        case C::Pcall16:
            exchange(std::string(transceiver::kSolaPcall16), QStringLiteral("PCALL16"));
            break;
        case C::SlotMarker:
            exchange(transceiver::solaSlotMarkerRequest(memoryTags_->slotNumber()),
                     QStringLiteral("SLOT MARKER"));
            break;
        case C::Select: {
            const QString chipId = memoryTags_->chipId();
            // A chip ID that is not valid hex is refused here and no SELECT goes out.
            if (core::IsHexBox(ctx().ui(), chipId, kChipIdBoxName)) {
                exchange(transceiver::solaSelectRequest(latin1(chipId)), QStringLiteral("SELECT"));
            }
            break;
        }
        case C::GetUid: {
            // Unlike the chip ID, the UID is cleared beforehand, so after a failure the box is
            // empty and cannot be taken for the UID of the present tag.
            memoryTags_->setUid(QString());
            const TagAnswer a =
                exchange(std::string(transceiver::kSolaGetUid), QStringLiteral("GET UID"));
            const auto uid = transceiver::solaUid(latin1(a.text));
            if (a.good() && uid) memoryTags_->setUid(qs(*uid));
            break;
        }
        case C::Completion:
            exchange(std::string(transceiver::kSolaCompletion), QStringLiteral("COMPLETION"));
            break;
        case C::ResetToInventory:
            exchange(std::string(transceiver::kSolaResetToInventory),
                     QStringLiteral("RESET TO INVENTORY"));
            break;
    }
}

void Iso14443bWindow::sendFrameClicked() {
    core::RunScope run(*this);
    if (!run.started()) return;
    commitFocusedBox(this);
    SendAnyFrame(exchangeTarget(), anyFrame_->frame());
}

// ---- Memory-tag anticollision -------------------------------------------------------------

void Iso14443bWindow::anticollisionClicked() {
    // Clicked in another run's pause (a loop of its own, a block read or write), it makes
    // one pass there and lets that run go on.
    const bool inAnotherRun = runDepth() > 0;
    core::RunScope run(*this);
    if (!run.started()) return;
    commitFocusedBox(this);
    const core::LoopKeys keys(run, inAnotherRun ? nullptr : anticollision_->loopBox());
    // Done once per click and not in every pass: while looping, the slots of the last complete
    // pass stay readable until showSlots() replaces them.
    anticollision_->resetGrid();
    do {
        // False means that the run has ended, not that no tag was found; a pass without any answer
        // returns true and the loop goes on.
        if (!anticollisionPass(run)) return;
        if (inAnotherRun) return;
        if (run.pumpEnds(kPassPausePasses)) return;
    } while (ctx().values.AnticollisionLoopEnabled);
}

// Polls all 16 slots and, when exactly one tag answered, selects it and fetches its UID. The slots
// are gathered in a local array and shown only after the last one, so a pass broken off in a pause
// leaves the grid untouched.
bool Iso14443bWindow::anticollisionPass(core::RunScope& run) {
    std::array<QString, kSlotCount> chipIds;
    int count = 0;
    int lastSlot = 0;
    anticollision_->setUid(QString());
    // The results of this exchange and of INITIATE are not looked at: the slots are polled in any
    // case, and without a tag they simply stay empty.
    exchange(std::string(transceiver::kSolaResetToInventory), QStringLiteral("RESET TO INVENTORY"));
    if (run.pumpEnds()) return false;
    exchange(std::string(transceiver::kSolaInitiate), QStringLiteral("INITIATE"));
    if (run.pumpEnds()) return false;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // The tag of slot 0 answers PCALL16 itself; every other slot has its slot marker.
        const TagAnswer a =
            slot == 0 ? exchange(std::string(transceiver::kSolaPcall16), QStringLiteral("PCALL16"))
                      : exchange(transceiver::solaSlotMarkerRequest(slot),
                                 QStringLiteral("SLOT MARKER (%1)").arg(slot));
        // A slot counts only with a chip ID to select it by.
        const auto chipId = transceiver::solaChipId(latin1(a.text));
        if (a.good() && chipId) {
            chipIds[static_cast<std::size_t>(slot)] = qs(*chipId);
            ++count;
            // Used further down only when the count is 1, when the last slot that answered is also
            // the only one.
            lastSlot = slot;
        }
        if (run.pumpEnds()) return false;
    }
    anticollision_->showSlots(chipIds);
    // Chip IDs in slots 3 and 9, for instance, make the count 2: the grid shows both, but no tag
    // is selected and the UID box stays empty.
    if (count != 1) return true;

    memoryTags_->setChipId(chipIds[static_cast<std::size_t>(lastSlot)]);
    const std::string select = transceiver::solaSelectRequest(latin1(memoryTags_->chipId()));
    if (!exchange(select, QStringLiteral("SELECT")).good()) return true;
    // The chip ID box now names the tag just selected, so a UID left there from an earlier GET UID
    // would belong to another exchange. The new UID goes to the anticollision panel's own box.
    memoryTags_->setUid(QString());
    const TagAnswer a = exchange(std::string(transceiver::kSolaGetUid), QStringLiteral("GET UID"));
    const auto uid = transceiver::solaUid(latin1(a.text));
    if (a.good() && uid) anticollision_->setUid(qs(*uid));
    return true;
}

// ---- Memory view -----------------------------------------------------------------------

void Iso14443bWindow::readClicked() {
    core::RunScope run(*this, core::RunScope::Start::Exclusive);
    if (!run.started()) return;
    commitFocusedBox(this);
    core::ProgramValues& v = ctx().values;
    // The lock and the busy pointer are scoped objects, so every return below releases them: the
    // pointer first, then the lock, and last the run.
    const core::CommandLock lock(run, commands_, blockRange_->stopButton());
    const core::BusyPointer busy(ctx().ui());
    pageWrite_->dismiss();
    v.PageWriteMode = 0;
    // The "to" address is checked only if "from" passed, so one refusal is dealt with at a time.
    if (!core::IsMemoryAddress(ctx().ui(), blockRange_->fromText(), ctx().values) ||
        !core::IsMemoryAddress(ctx().ui(), blockRange_->toText(), ctx().values)) {
        // A view already on show may have been disabled by a stopped read or by opening the write
        // panel; a refused address makes it usable again with its old lines.
        if (!view_->isHidden()) view_->setEnabled(true);
        return;
    }
    const widgets::BlockRange range =
        widgets::blockRange(transceiver::hexValue(latin1(blockRange_->fromText())),
                            transceiver::hexValue(latin1(blockRange_->toText())), v.AddressMask);
    // The boxes are rewritten with the range that is about to be read, at their full width.
    blockRange_->showRange(range.from, range.to);
    view_->empty();
    view_->show();
    switch (ReadBlockRange(run, range, v.SelectedProduct.PageSize)) {
        case ReadEnd::Abandoned:
            return;
        case ReadEnd::Stopped:
            // The lines gathered so far are not put into the view: after STOP it stays empty and
            // disabled.
            view_->setEnabled(false);
            return;
        case ReadEnd::Completed:
            view_->fill(range.from, range.count);
            view_->setEnabled(true);
            return;
    }
}

// Adds one line per block, an error line where the read failed, so line i belongs to
// range.address(i) and a completed read has exactly range.count lines. A failed block does not end
// the read.
Iso14443bWindow::ReadEnd Iso14443bWindow::ReadBlockRange(core::RunScope& run,
                                                         const widgets::BlockRange& range,
                                                         int bytesPerBlock) {
    core::ProgramValues& v = ctx().values;
    v.ReadViewLines.Clear();
    for (std::int32_t i = 0; i < range.count; ++i) {
        const TagAnswer a =
            exchange(transceiver::solaReadBlockRequest(range.address(i)), QStringLiteral("READ"));
        v.ReadViewLines.AddItem(a.good() ? blockLine(a.text, bytesPerBlock) : kReadErrorLine);
        // The pause comes before the stop test because the click on STOP is handled within it. An
        // ended run is looked at first, since nothing more may be done then. A stop requested
        // after the last block still counts as stopped.
        if (run.pumpEnds()) return ReadEnd::Abandoned;
        if (v.StopRequested) return ReadEnd::Stopped;
    }
    return ReadEnd::Completed;
}

// Only opens the page-write panel for the typed range; nothing is sent until its own Write button
// is clicked. A refused address turns the commands back on, whereas success leaves that to the
// write or to Cancel.
void Iso14443bWindow::writeSetUpClicked() {
    core::RunScope run(*this);
    if (!run.started()) return;
    commitFocusedBox(this);
    commands_.EnableCommandControls(false);
    if (!core::IsMemoryAddress(ctx().ui(), blockRange_->fromText(), ctx().values) ||
        !core::IsMemoryAddress(ctx().ui(), blockRange_->toText(), ctx().values)) {
        commands_.EnableCommandControls(true);
        return;
    }
    ctx().values.PageWriteMode = 0;
    // The command controls stay off while the panel is open.
    view_->setEnabled(false);
    pageWrite_->open(kWriteBytes, kWriteCaption, true, {}, blocksWrittenNow());
}

// The text is empty when the boxes do not hold a usable range, as can happen halfway through
// typing an address.
QString Iso14443bWindow::blocksWrittenNow() const {
    const auto range =
        widgets::blocksTyped(blockRange_->fromText(), blockRange_->toText(), ctx().values);
    return range ? widgets::blocksWritten(*range, blockRange_->digits()) : QString();
}

void Iso14443bWindow::writeClicked() {
    core::RunScope run(*this, core::RunScope::Start::Exclusive);
    if (!run.started()) return;
    core::ProgramValues& v = ctx().values;
    // Switched off again although opening the panel did so already: an earlier Write refused for
    // its address has turned them back on.
    commands_.EnableCommandControls(false);
    const core::BusyPointer busy(ctx().ui());
    pageWrite_->setEntryEnabled(false);
    if (!core::IsMemoryAddress(ctx().ui(), blockRange_->fromText(), ctx().values) ||
        !core::IsMemoryAddress(ctx().ui(), blockRange_->toText(), ctx().values)) {
        // The panel stays open: the address boxes come back with the commands to correct
        // the address, the rows and Write to correct the data or write again.
        pageWrite_->setEntryEnabled(true);
        commands_.EnableCommandControls(true);
        return;
    }
    const widgets::BlockRange range =
        widgets::blockRange(transceiver::hexValue(latin1(blockRange_->fromText())),
                            transceiver::hexValue(latin1(blockRange_->toText())), v.AddressMask);
    // Read once: a byte typed into the panel during the run does not change it.
    const QString data = pageWrite_->data(kWriteBytes);
    v.PageWritePending = true;
    // After this refusal the command controls stay off, so the range cannot be changed while the
    // data is corrected; Cancel turns them on again.
    if (!core::IsHexData(ctx().ui(), data, true)) {
        // The panel stays open for a correction or for Cancel.
        pageWrite_->setEntryEnabled(true);
        return;
    }
    view_->empty();
    view_->show();
    // Emptied before the first block, so the lines WriteBlock() adds match the blocks of the range
    // from the first one on.
    v.ReadViewLines.Clear();
    const widgets::RangeWriteEnd end = widgets::writeBlockRange(
        run, *pageWrite_, range, [&](std::int32_t address) { WriteBlock(address, data); });
    switch (end) {
        case widgets::RangeWriteEnd::Abandoned:
            return;
        case widgets::RangeWriteEnd::Completed:
            view_->fill(range.from, range.count);
            // The filled view gets a pause before the panel closes. If the run ends in it, the
            // widgets below must not be touched any more.
            if (run.pumpEnds()) return;
            pageWrite_->setEntryEnabled(true);
            pageWrite_->dismiss();
            commands_.EnableCommandControls(true);
            return;
        case widgets::RangeWriteEnd::Cancelled:
            // Cancel has closed the panel; the view shows nothing of the blocks written.
            view_->setEnabled(false);
            // Write was switched off with the rest of the entry at the start, and cancelClicked()
            // does not turn it back on.
            pageWrite_->writeButton()->setEnabled(true);
            commands_.EnableCommandControls(true);
            return;
    }
}

// Writes one block and adds one line with its outcome. A missing answer does not prove that
// nothing was written, so in that case alone the block is read back and compared; any other
// failure counts as an error straight away. For the comparison the blanks are taken out of the
// data: "01 02 03 04" must match the eight characters "01020304" from character 4 of the answer.
void Iso14443bWindow::WriteBlock(std::int32_t address, const QString& data) {
    const TagAnswer a = exchange(transceiver::solaWriteBlockRequest(address, latin1(data)),
                                 QStringLiteral("WRITE"));
    bool written = a.good();
    if (!written && isNoTagAnswer(a.status, a.text)) {
        const TagAnswer back =
            exchange(transceiver::solaReadBlockRequest(address), QStringLiteral("READ"));
        written =
            back.good() && blockData(back.text, kWriteBytes) ==
                               QString::fromStdString(transceiver::withoutBlanks(latin1(data)));
    }
    ctx().values.ReadViewLines.AddItem(written ? core::kWriteOkLine : core::kWriteErrorLine);
}

// Starts no run of its own, so it also works in a pause of a running write, whose Cancelled branch
// then finishes the clean-up. With no write running, it closes the panel and gives back the
// commands that writeSetUpClicked() switched off.
void Iso14443bWindow::cancelClicked() {
    ctx().values.PageWritePending = false;
    pageWrite_->dismiss();
    commands_.EnableCommandControls(true);
}

}  // namespace iso14443b
