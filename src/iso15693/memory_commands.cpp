// The User Mode page: block reads into the memory view, security status, the page-write
// panel and its commands, the locks, kill and sector passwords, and energy harvesting.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/app_context.hpp"
#include "core/busy_pointer.hpp"
#include "core/hex_checks.hpp"
#include "core/run_guard.hpp"
#include "iso15693/inventory_page.hpp"
#include "iso15693/iso15693_window.hpp"
#include "iso15693/side_frames.hpp"
#include "iso15693/user_mode_page.hpp"
#include "transceiver/frames.hpp"
#include "transceiver/hex_text.hpp"
#include "widgets/hex_entry_box.hpp"
#include "widgets/memory_view.hpp"
#include "widgets/page_write_panel.hpp"

namespace iso15693 {

namespace {

// Blocks of a multiple-block read never cross a multiple of eight; security status asks
// for at most 32 blocks at once.
constexpr int kMultipleReadBlocks = 8;
constexpr int kSecurityStatusBlocks = 32;

// Turns a hex string that has already passed a check into a number. Both callers run
// IsMemoryAddress on the text first and give up on a refusal, so a new caller needs the same check
// before it comes here.
std::uint32_t typedValue(const QString& text) {
    return transceiver::hexValue(text.toLatin1().toStdString());
}

// The controls that a block run switches off besides the command controls, back on at
// the run's end unless the window went away.
class ExtrasOff {
  public:
    // Keeps a reference to the run, not a copy, so the RunScope must outlive this object. The
    // handlers ensure that by declaring the run first, since locals are destroyed in reverse
    // order.
    ExtrasOff(const core::RunScope& run, const QList<QWidget*>& extras)
        : run_(run), extras_(extras) {
        for (QWidget* w : extras_) w->setEnabled(false);
    }
    // Every extra is switched on, whatever its state was before the run, because no earlier state
    // is recorded. When the run must end, the widgets are left untouched.
    ~ExtrasOff() {
        if (run_.mustEnd()) return;
        for (QWidget* w : extras_) w->setEnabled(true);
    }
    // A copy would switch the extras on at its own destruction, while the run that the first
    // object guards could still be sending.
    ExtrasOff(const ExtrasOff&) = delete;
    ExtrasOff& operator=(const ExtrasOff&) = delete;

  private:
    const core::RunScope& run_;
    QList<QWidget*> extras_;
};

// What a block run holds for its length: the command controls and the extras off (and
// STOP shown when the run has one), the hourglass on.
class BlockRunLock {
  public:
    // The members are built in declaration order and undone in reverse: the pointer goes back
    // first, then the extras, then the command controls. A null stop means a run that offers no
    // STOP button.
    BlockRunLock(const core::RunScope& run, core::CommandControls& controls, QWidget* stop,
                 const QList<QWidget*>& extras)
        : lock_(run, controls, stop), extras_(run, extras), busy_(run.ctx().ui()) {}

  private:
    core::CommandLock lock_;
    ExtrasOff extras_;
    core::BusyPointer busy_;
};

}  // namespace

// Connects the page's buttons in two groups. The write, kill and password buttons merely open the
// write panel through setUpPageWrite(), and the panel's own write signal later leads to
// cmdWriteUser_Click(), which sends. The reads, locks and energy harvesting buttons send straight
// from their click. The lambdas call pageSize() and addressing() at the click, so they follow the
// choices of that moment and not those at wiring time.
void Iso15693Window::wireUserModePage() {
    UserModePage& p = *user_;
    connect(p.cmdReadUser, &QPushButton::clicked, this, &Iso15693Window::cmdReadUser_Click);
    connect(p.cmdFastReadSingleBlock, &QPushButton::clicked, this,
            &Iso15693Window::cmdFastReadSingleBlock_Click);
    connect(p.cmdReadMultipleBlock, &QPushButton::clicked, this,
            [this] { runMultipleRead(false); });
    connect(p.cmdFastReadMultipleBlock, &QPushButton::clicked, this,
            [this] { runMultipleRead(true); });
    connect(p.cmdGetMultipleBlockSecurityStatus, &QPushButton::clicked, this,
            &Iso15693Window::cmdGetMultipleBlockSecurityStatus_Click);
    connect(p.cmdStopCommand, &QPushButton::clicked, this, &Iso15693Window::cmdStopCommand_Click);

    connect(p.cmdWriteSingleBlock, &QPushButton::clicked, this, [this] {
        setUpPageWrite(kWriteSingleBlock, QStringLiteral("Write Single Block"), pageSize(), true,
                       false);
    });
    connect(p.cmdWriteAFI, &QPushButton::clicked, this, [this] {
        setUpPageWrite(kWriteAfi, QStringLiteral("Write AFI"), 1, true, true,
                       QStringLiteral("AFI value"));
    });
    connect(p.cmdWriteDSFID, &QPushButton::clicked, this, [this] {
        setUpPageWrite(kWriteDsfid, QStringLiteral("Write DSFID"), 1, true, true,
                       QStringLiteral("DSFID value"));
    });
    // The kill set-ups keep the caption of the single-block write: theirs is the same row of
    // block bytes.
    connect(p.cmdWriteKill, &QPushButton::clicked, this, [this] {
        setUpPageWrite(kWriteKill, QStringLiteral("Write Single Block"), pageSize(), true, true,
                       QStringLiteral("kill code"));
    });
    connect(p.cmdKill, &QPushButton::clicked, this, [this] {
        setUpPageWrite(kKill, QStringLiteral("Write Single Block"), pageSize(), true, true,
                       QStringLiteral("kill code"));
    });
    connect(p.cmdWriteSectorPassword, &QPushButton::clicked, this, [this] {
        setUpPageWrite(kWriteSectorPassword, QStringLiteral("Write Password"), pageSize(), true,
                       true, QStringLiteral("sector password"));
    });
    // Its one byte is the sector's new security status: which password guards it, and how.
    connect(p.cmdLockSectorPassword, &QPushButton::clicked, this, [this] {
        // The addresses are not checked when this panel opens, unlike in the other set-ups.
        // cmdWriteUser_Click() checks them before anything is sent, and the block in the first box
        // then picks the sector.
        setUpPageWrite(kLockSectorPassword, QStringLiteral("Lock Password"), 1, false, true,
                       QStringLiteral("sector security status"));
    });
    connect(p.cmdPresentSectorPassword, &QPushButton::clicked, this, [this] {
        setUpPageWrite(kPresentPassword, QStringLiteral("Present Password"), pageSize(), true, true,
                       QStringLiteral("sector password"));
    });
    connect(fraPageWrite_, &widgets::PageWritePanel::writeClicked, this,
            &Iso15693Window::cmdWriteUser_Click);
    connect(fraPageWrite_, &widgets::PageWritePanel::cancelClicked, this,
            &Iso15693Window::cmdCancelWriteTest_Click);
    // The activated signal comes from a choice by the user, not from code that changes the index,
    // so filling the list or selecting an entry in code does not close the panel.
    connect(p.cboPageSize, &QComboBox::activated, this, [this](int) { cboPageSize_Click(); });

    connect(p.cmdLockAFI, &QPushButton::clicked, this, [this] { runLock(LockRun::Afi); });
    connect(p.cmdLockDSFID, &QPushButton::clicked, this, [this] { runLock(LockRun::Dsfid); });
    connect(p.cmdLockBlock, &QPushButton::clicked, this, [this] { runLock(LockRun::Block); });
    connect(p.cmdLockKill, &QPushButton::clicked, this, &Iso15693Window::cmdLockKill_Click);

    connect(p.cmdReadEHconfig, &QPushButton::clicked, this, [this] { ehRead(false); });
    connect(p.cmdCheckEHenable, &QPushButton::clicked, this, [this] { ehRead(true); });
    connect(p.cmdWriteEHCfg, &QPushButton::clicked, this, [this] {
        // ehWrite() receives a function instead of a finished request, because the byte is not
        // known until the box has been committed and checked. The function then builds the request
        // from that byte and the current addressing.
        ehWrite(
            QStringLiteral("WRITE EH CONFIG"),
            [this](const QString& b) { return writeEhConfig(addressing(), b); },
            user_->txtEHconfig);
    });
    connect(p.cmdWriteDOconfig, &QPushButton::clicked, this, [this] {
        ehWrite(
            QStringLiteral("WRITE DO CONFIG"),
            [this](const QString& b) { return writeDoConfig(addressing(), b); },
            user_->txtWriteDOconfig);
    });
    connect(p.cmdSetEHenable, &QPushButton::clicked, this, [this] {
        // There is no box to read here, so the null pointer makes ehWrite() skip the check and the
        // function ignores its argument. Set and reset differ just in the fixed byte, 01 against
        // 00.
        ehWrite(
            QStringLiteral("SET RESET EH CONFIG"),
            [this](const QString&) { return setResetEhConfig(addressing(), "01"); }, nullptr);
    });
    connect(p.cmdResetEHenable, &QPushButton::clicked, this, [this] {
        ehWrite(
            QStringLiteral("SET RESET EH CONFIG"),
            [this](const QString&) { return setResetEhConfig(addressing(), "00"); }, nullptr);
    });
}

// Gives 0 when the current entry does not read as a decimal number.
int Iso15693Window::pageSize() const { return user_->cboPageSize->currentText().toInt(); }

// ---- The block range ----------------------------------------------------------------

std::optional<widgets::BlockRange> Iso15693Window::checkedRange() {
    // The box that has the focus is committed before either text is read, so the order of these
    // lines matters.
    commitFocusedBox();
    core::Ui& ui = ctx().ui();
    const QString from = user_->txtUserAddress[0]->text();
    const QString to = user_->txtUserAddress[1]->text();
    // The second address is not looked at once the first is refused, so one click leads to one
    // refusal at most. The caller gets no range and must send nothing.
    if (!core::IsMemoryAddress(ui, from, ctx().values) ||
        !core::IsMemoryAddress(ui, to, ctx().values))
        return std::nullopt;
    return widgets::blockRange(typedValue(from), typedValue(to), ctx().values.AddressMask);
}

// Shows the user the range that the run will really use, after masking, instead of what was typed.
// The width is the box's own maximum length: with four digits, block 5 appears as 0005.
void Iso15693Window::rewriteAddressBoxes(const widgets::BlockRange& range) {
    const int width = user_->txtUserAddress[0]->maxLength();
    user_->txtUserAddress[0]->setText(transceiver::HexPad(range.from, width));
    user_->txtUserAddress[1]->setText(transceiver::HexPad(range.to, width));
}

void Iso15693Window::setAddressBoxesLocked(bool locked) {
    for (widgets::HexEntryBox* box : user_->txtUserAddress) box->setReadOnly(locked);
}

// The common end of the runs that use the memory view. A stopped run loses its lines and leaves
// the view disabled, so a partial read cannot pass for a full one. Otherwise the view is enabled
// if it is on screen. startViewRun() also calls this after a refused address, to unlock the boxes
// again.
void Iso15693Window::endViewRun(bool stopped) {
    setAddressBoxesLocked(false);
    if (stopped) {
        lstReadView_->empty();
        lstReadView_->setEnabled(false);
    } else if (lstReadView_->isVisible()) {
        lstReadView_->setEnabled(true);
    }
}

// ---- Block reads ----------------------------------------------------------------------

int Iso15693Window::ReadSingleBlock(core::RunScope& run, const widgets::BlockRange& range,
                                    bool fast) {
    // Reads the range with one request per block and collects one line for each. The result is the
    // size in bytes of the last response, or 0 if that one was not valid. It is negative when the
    // run was cut short: -1 if the run must end or a normal read was stopped, -99 if a fast read
    // was stopped. The callers look at the sign alone.
    core::ProgramValues& v = ctx().values;
    v.ReadViewLines.Clear();
    const Addressing a = addressing();
    const int bytesPerBlock = v.SelectedProduct.PageSize;
    const int addressBytes = v.AddressByteCount;
    const QString title =
        fast ? QStringLiteral("FAST READ SINGLE BLOCK") : QStringLiteral("READ SINGLE BLOCK");
    int result = 0;
    for (std::int32_t i = 0; i < range.count; ++i) {
        const std::int32_t block = range.address(i);
        const std::string request = fast ? fastReadSingleBlock(a, block, addressBytes)
                                         : readSingleBlock(a, block, addressBytes);
        const Exchange x = link_.send(request, title, fast);
        // The line is added whatever the answer was, before any test that could leave the loop.
        // The lines therefore stay in step with the blocks, which fill() relies on when it is
        // given the first block and the count.
        v.ReadViewLines.AddItem(
            singleBlockLine(x.tag, x.answer, bytesPerBlock, a.options.lockBits));
        result = x.tag.valid() ? static_cast<int>(x.tag.response.size()) : 0;
        // The pump comes before the test of StopRequested, so a STOP clicked during the exchange
        // takes effect before the next request goes out. Its own result is tested first because
        // nothing more may be done once the run must end.
        if (run.pumpEnds()) return -1;
        if (v.StopRequested) {
            if (!fast) return -1;
            v.StopRequested = false;
            return -99;
        }
    }
    return result;
}

std::optional<widgets::BlockRange> Iso15693Window::startViewRun(bool lockAddressBoxes) {
    // Prepares the view for a run. An open write panel is closed and its mode falls back to the
    // single-block write, so no kill or password mode is left behind. The range is checked before
    // the view is touched, so after a refused address the earlier lines are still there.
    fraPageWrite_->dismiss();
    if (lockAddressBoxes) setAddressBoxesLocked(true);
    ctx().values.PageWriteMode = kWriteSingleBlock;
    const auto range = checkedRange();
    if (!range) {
        endViewRun(false);
        return std::nullopt;
    }
    // Works on locked boxes too, since read-only bars typing and not setText().
    rewriteAddressBoxes(*range);
    // Emptied before it is shown, so that the lines of an earlier run do not appear under the new
    // range.
    lstReadView_->empty();
    lstReadView_->show();
    tagInfo_->lblWriteTime->clear();
    return range;
}

void Iso15693Window::cmdReadUser_Click() {
    core::RunScope run(*this, core::RunScope::Start::Exclusive);
    if (!run.started()) return;
    tagInfo_->lblLoopCount->clear();
    BlockRunLock lock(run, controls_, user_->cmdStopCommand, blockRunExtras_);
    // After a refusal startViewRun() has already unlocked the address boxes, and the destructor of
    // the lock brings the controls back. A plain return is therefore enough.
    const auto range = startViewRun(true);
    if (!range) return;
    const int result = ReadSingleBlock(run, *range, false);
    // ReadSingleBlock() returns -1 both for a STOP and for a run that must end. This test tells
    // them apart: after a STOP the view is emptied below, while in the other case no widget may be
    // touched.
    if (run.mustEnd()) return;
    if (result >= 0) lstReadView_->fill(range->from, range->count);
    endViewRun(result < 0);
}

void Iso15693Window::cmdFastReadSingleBlock_Click() {
    core::RunScope run(*this, core::RunScope::Start::Exclusive);
    if (!run.started()) return;
    tagInfo_->lblLoopCount->clear();
    {
        BlockRunLock lock(run, controls_, user_->cmdStopCommand, blockRunExtras_);
        if (const auto range = startViewRun(true)) {
            link_.selectFast();
            const int result = ReadSingleBlock(run, *range, true);
            if (run.mustEnd()) return;
            if (result >= 0) lstReadView_->fill(range->from, range->count);
            endViewRun(result < 0);
        }
    }
    // The normal parameters again, however the run ended (also after a refused address).
    link_.selectNormal();
}

// Reads one piece of a range with one request and appends its lines. It neither splits nor clears:
// the caller must empty the lines once before the first piece and keep each piece within a group
// of eight blocks.
void Iso15693Window::ReadMultipleBlock(std::int32_t first, int count, bool fast) {
    core::ProgramValues& v = ctx().values;
    const Addressing a = addressing();
    // The address width is taken from the selected product, reduced to its low eight bits, and not
    // from AddressByteCount as in the single-block requests.
    const int addressBytes = static_cast<std::uint8_t>(v.SelectedProduct.NbAdressByteRF);
    const std::string request = fast ? fastReadMultipleBlock(a, first, count, addressBytes)
                                     : readMultipleBlock(a, first, count, addressBytes);
    const Exchange x = link_.send(
        request,
        fast ? QStringLiteral("FAST READ MULTIPLE BLOCK") : QStringLiteral("READ MULTIPLE BLOCK"),
        fast);
    for (const QString& line :
         multipleBlockLines(x.tag, count, v.SelectedProduct.PageSize, a.options.lockBits)) {
        v.ReadViewLines.AddItem(line);
    }
}

void Iso15693Window::runMultipleRead(bool fast) {
    core::RunScope run(*this, core::RunScope::Start::Exclusive);
    if (!run.started()) return;
    tagInfo_->lblLoopCount->clear();
    {
        BlockRunLock lock(run, controls_, user_->cmdStopCommand, blockRunExtras_);
        if (const auto range = startViewRun(true)) {
            core::ProgramValues& v = ctx().values;
            // A normal read needs no change of parameters, so it counts as in effect and its lines
            // are shown.
            const bool fastInEffect = fast ? link_.selectFast() : true;
            v.ReadViewLines.Clear();
            std::int32_t next = range->from;
            std::int32_t left = range->count;
            bool stopped = false;
            // With 20 blocks from block 5 in a memory of 64, the pieces are 3 blocks (5 to 7), 8
            // (8 to 15), 8 (16 to 23) and 1 (24). From block 62 with 4 blocks, the first piece is
            // 62 and 63, and the second starts again at block 0 with the other two.
            while (left > 0) {
                // A request never crosses a multiple of eight, nor the end of the memory.
                const std::int32_t chunk = std::min(
                    {left, kMultipleReadBlocks - next % kMultipleReadBlocks, range->blocks - next});
                left -= chunk;
                ReadMultipleBlock(next, chunk, fast);
                if (run.pumpEnds()) return;
                if (v.StopRequested) {
                    stopped = true;
                    break;
                }
                // The sum is formed in 64 bits so that it cannot overflow before it is wrapped.
                // Wrapping keeps next below the number of blocks; without it the distance to the
                // end would reach 0, the piece would be empty and the loop would never finish.
                next = range->wrap(std::int64_t(next) + chunk);
            }
            if (!stopped) {
                // The lines of a fast read are shown only when the fast parameters took
                // effect: reads under other parameters are not what was asked for.
                if (fastInEffect) {
                    lstReadView_->fill(range->from, range->count);
                } else {
                    lstReadView_->setEnabled(false);
                }
                if (run.pumpEnds()) return;
            }
            endViewRun(stopped);
        }
    }
    if (fast) link_.selectNormal();
}

// ---- Security status ----------------------------------------------------------------------

void Iso15693Window::GetMultipleBlockSecurityStatus(std::int32_t first, int count) {
    // Asks for the status of one piece and appends its lines to those already collected. The
    // caller clears the lines and keeps the piece within the limit and the end of the memory.
    core::ProgramValues& v = ctx().values;
    const Exchange x =
        link_.send(getMultipleBlockSecurityStatus(addressing(), first, count, v.AddressByteCount),
                   QStringLiteral("GET MULTIPLE BLOCK SECURITY STATUS"), false);
    for (const QString& line : securityStatusLines(x.tag, count)) v.ReadViewLines.AddItem(line);
}

void Iso15693Window::cmdGetMultipleBlockSecurityStatus_Click() {
    core::RunScope run(*this, core::RunScope::Start::Exclusive);
    if (!run.started()) return;
    tagInfo_->lblLoopCount->clear();
    BlockRunLock lock(run, controls_, nullptr, blockRunExtras_);
    // The address boxes stay open for typing during this run, which works on the range taken here
    // and does not read them again.
    const auto range = startViewRun(false);
    if (!range) return;
    core::ProgramValues& v = ctx().values;
    v.ReadViewLines.Clear();
    std::int32_t next = range->from;
    std::int32_t left = range->count;
    // Pieces count from the first block and are not aligned to multiples of 32. With 40 blocks
    // from block 50 in a memory of 64, the first piece is the 14 blocks up to 63 and the second is
    // 26 blocks from block 0.
    while (left > 0) {
        // Pieces end at the last block: the block after it is block 0, not a block the
        // tag does not have.
        const std::int32_t chunk = std::min({left, kSecurityStatusBlocks, range->blocks - next});
        left -= chunk;
        GetMultipleBlockSecurityStatus(next, chunk);
        if (run.pumpEnds()) return;
        user_->cmdStopCommand->hide();
        if (v.StopRequested) return endViewRun(true);
        next = range->wrap(std::int64_t(next) + chunk);
    }
    lstReadView_->fill(range->from, range->count);
    if (run.pumpEnds()) return;
    endViewRun(false);
}

// The read loops look at the stop request between two exchanges, so a request already under way is
// completed first.
void Iso15693Window::cmdStopCommand_Click() { controls_.stopClicked(user_->cmdStopCommand); }

// ---- The page-write panel -----------------------------------------------------------------

void Iso15693Window::setUpPageWrite(std::int16_t mode, const QString& writeCaption, int layoutBytes,
                                    bool checkAddresses, bool hideView, const QString& rowsHold) {
    // The focus the set-up gives up waits for the controls to come on again.
    core::RunScope run(*this);
    // Opens the write panel for one command and sends nothing. The mode stored here is what
    // cmdWriteUser_Click() later uses to choose the request, so a new mode needs a case there, and
    // one in writeBytes() if its data is not a full page.
    if (!run.started()) return;
    commitFocusedBox();
    // The command controls stay off for as long as the panel is open. The end of the write or
    // Cancel switches them on, but after a refused address no panel opens, so that path has to do
    // it itself.
    EnableCommandControls(false);
    if (checkAddresses) {
        core::Ui& ui = ctx().ui();
        if (!core::IsMemoryAddress(ui, user_->txtUserAddress[0]->text(), ctx().values) ||
            !core::IsMemoryAddress(ui, user_->txtUserAddress[1]->text(), ctx().values)) {
            EnableCommandControls(true);
            return;
        }
    }
    // Stored after the address check, so a refused set-up leaves the former mode in place.
    ctx().values.PageWriteMode = mode;
    if (checkAddresses) user_->txtUserAddress[0]->setReadOnly(true);
    if (hideView) {
        lstReadView_->hide();
    } else {
        lstReadView_->setEnabled(false);
    }
    fraPageWrite_->open(layoutBytes, writeCaption, state_.ModeTabIndex == 2, rowsHold,
                        blocksWrittenBy(mode));
}

// Builds the text that tells the user which blocks the write will touch. It is empty for modes
// that address no block, and also when the boxes hold no usable range, which can happen because
// the sector lock set-up does not check them.
QString Iso15693Window::blocksWrittenBy(std::int16_t mode) const {
    const auto range = widgets::blocksTyped(user_->txtUserAddress[0]->text(),
                                            user_->txtUserAddress[1]->text(), ctx().values);
    if (!range) return {};
    const int digits = user_->txtUserAddress[0]->maxLength();
    switch (mode) {
        case kWriteSingleBlock:
            return widgets::blocksWritten(*range, digits);
        // Its block names the sector whose security status the byte sets.
        case kLockSectorPassword:
            return QStringLiteral("sets the security status of the sector of block ") +
                   transceiver::HexPad(range->from, digits);
        default:
            return {};
    }
}

int Iso15693Window::writeBytes() const {
    switch (ctx().values.PageWriteMode) {
        case kWriteAfi:
        case kWriteDsfid:
        case kWriteKill:
        case kLockSectorPassword:
            return 1;
        default:
            return pageSize();
    }
}

// Writes one block and records its outcome. The line is added in every case, so the lines match
// the blocks written, while the write time label keeps its former text when the outcome brings
// none.
void Iso15693Window::WriteSingleBlock(std::int32_t block, const QString& data) {
    core::ProgramValues& v = ctx().values;
    const Exchange x = link_.send(writeSingleBlock(addressing(), block, v.AddressByteCount, data),
                                  QStringLiteral("WRITE SINGLE BLOCK"), false);
    const WriteOutcome outcome = writeOutcome(x.tag, x.answer);
    if (outcome.label) tagInfo_->lblWriteTime->setText(*outcome.label);
    v.ReadViewLines.AddItem(outcome.line);
}

void Iso15693Window::cmdWriteUser_Click() {
    core::RunScope run(*this, core::RunScope::Start::Exclusive);
    if (!run.started()) return;
    tagInfo_->lblLoopCount->clear();
    core::ProgramValues& v = ctx().values;
    core::Ui& ui = ctx().ui();
    // The command controls are switched by hand here, not through BlockRunLock, because after a
    // refusal they must stay off while the panel is still open.
    EnableCommandControls(false);
    ExtrasOff extras(run, blockRunExtras_);
    core::BusyPointer busy(ui);
    fraPageWrite_->setEntryEnabled(false);
    // A refused address or data leaves the panel open for a correction, or for Cancel.
    auto refused = [&] {
        fraPageWrite_->setEntryEnabled(true);
        EnableCommandControls(false);
    };
    // The boxes are read and checked again at the write, since time has passed since the panel was
    // opened. This applies to all modes, so a bad address also holds back a command that uses no
    // address, such as the AFI write.
    const QString fromText = user_->txtUserAddress[0]->text();
    const QString toText = user_->txtUserAddress[1]->text();
    if (!core::IsMemoryAddress(ui, fromText, ctx().values) ||
        !core::IsMemoryAddress(ui, toText, ctx().values))
        return refused();
    const widgets::BlockRange range =
        widgets::blockRange(typedValue(fromText), typedValue(toText), v.AddressMask);
    // The number of bytes follows from the stored mode. The data is checked before the switch, so
    // nothing has been sent when it is refused.
    const QString data = fraPageWrite_->data(writeBytes());
    v.PageWritePending = true;
    if (!core::IsHexData(ui, data, true)) return refused();

    const Addressing a = addressing();
    switch (v.PageWriteMode) {
        case kWriteSingleBlock: {
            lstReadView_->empty();
            lstReadView_->show();
            v.ReadViewLines.Clear();
            // Each block of the range receives the same data. Abandoned returns without touching a
            // widget. Cancelled restores the controls but does not close the panel, because the
            // Cancel click has its own slot for that, and the view stays disabled and unfilled.
            const widgets::RangeWriteEnd end = widgets::writeBlockRange(
                run, *fraPageWrite_, range,
                [&](std::int32_t block) { WriteSingleBlock(block, data); });
            if (end == widgets::RangeWriteEnd::Abandoned) return;
            if (end == widgets::RangeWriteEnd::Cancelled) {
                lstReadView_->setEnabled(false);
                setAddressBoxesLocked(false);
                fraPageWrite_->setEntryEnabled(true);
                EnableCommandControls(true);
                return;
            }
            lstReadView_->fill(range.from, range.count);
            break;
        }
        case kWriteAfi:
            sendShortCommand(writeAfi(a, data), QStringLiteral("WRITE AFI"));
            break;
        case kWriteDsfid:
            sendShortCommand(writeDsfid(a, data), QStringLiteral("WRITE DSFID"));
            break;
        case kWriteKill:
            sendShortCommand(writeKill(a, data), QStringLiteral("WRITE KILL"));
            break;
        case kKill:
            sendShortCommand(kill(a, data), QStringLiteral("KILL"));
            break;
        case kWriteSectorPassword:
            // The password number is taken from the page at the moment of writing, not when the
            // panel was opened.
            sendShortCommand(writeSectorPassword(a, user_->passwordNumber(), data),
                             QStringLiteral("WRITE SECTOR PASSWORD"));
            break;
        case kLockSectorPassword:
            // Just the first address counts here: one request is sent, and the second box has no
            // influence beyond having to be valid.
            sendShortCommand(lockSectorPassword(a, range.from, v.AddressByteCount, data),
                             QStringLiteral("LOCK SECTOR PASSWORD"));
            break;
        case kPresentPassword:
            sendShortCommand(presentPassword(a, user_->passwordNumber(), data),
                             QStringLiteral("PRESENT PASSWORD"));
            break;
        default:
            break;
    }
    if (run.pumpEnds(2)) return;
    v.PageWritePending = true;
    fraPageWrite_->setEntryEnabled(true);
    fraPageWrite_->dismiss();
    setAddressBoxesLocked(false);
    EnableCommandControls(true);
}

// Undoes what setUpPageWrite() did and also ends repetition: the loop flag and its check box on
// the inventory page are cleared together so that they do not disagree.
void Iso15693Window::cmdCancelWriteTest_Click() {
    core::ProgramValues& v = ctx().values;
    v.PageWritePending = false;
    fraPageWrite_->dismiss();
    v.AutoLoopEnabled = false;
    inventory_->chkUserLoop->setChecked(false);
    EnableCommandControls(true);
    setAddressBoxesLocked(false);
}

// The panel's rows were laid out for the former page size, while writeBytes() would use the new
// one, so an open panel is closed. The view is hidden as well, since its lines were read before
// the change.
void Iso15693Window::cboPageSize_Click() {
    fraPageWrite_->dismiss();
    lstReadView_->hide();
}

// ---- Locks ----------------------------------------------------------------------------------

void Iso15693Window::LockBlock(std::int32_t block) {
    // Locks a single block and shows the result. The caller does the walk over the range and the
    // pumping between blocks.
    sendShortCommand(lockBlock(addressing(), block, ctx().values.AddressByteCount),
                     QStringLiteral("LOCK"));
}

// Runs the three locks behind one address check. The AFI and DSFID locks do not use the range, yet
// a refused address stops them as well.
void Iso15693Window::runLock(LockRun which) {
    core::RunScope run(*this, core::RunScope::Start::Exclusive);
    if (!run.started()) return;
    tagInfo_->lblLoopCount->clear();
    BlockRunLock lock(run, controls_, nullptr, blockRunExtras_);
    core::ProgramValues& v = ctx().values;
    const auto range = checkedRange();
    if (!range) {
        setAddressBoxesLocked(false);
        return;
    }
    v.PageWritePending = true;
    switch (which) {
        case LockRun::Afi:
            sendShortCommand(lockAfi(addressing()), QStringLiteral("LOCK AFI"));
            if (run.pumpEnds()) return;
            break;
        case LockRun::Dsfid:
            sendShortCommand(lockDsfid(addressing()), QStringLiteral("LOCK DSFID"));
            if (run.pumpEnds()) return;
            break;
        case LockRun::Block: {
            // "to" is masked as "from" is: the walk ends after the range's count of blocks.
            std::int32_t block = range->from;
            // For blocks 3 to 5 the count is 3: blocks 3, 4 and 5 are locked, and the flag is
            // cleared at 5. The count is a second bound, so the walk ends even if the comparison
            // with the last block never matches. That matters because a block lock cannot be
            // undone.
            for (std::int32_t i = 0; i < range->count && v.PageWritePending; ++i) {
                LockBlock(block);
                if (run.pumpEnds()) return;
                if (block == range->to) v.PageWritePending = false;
                block = range->next(block);
            }
            break;
        }
    }
    if (run.pumpEnds()) return;
    setAddressBoxesLocked(false);
}

// The kill code locked, and nothing else: no block is locked and the address boxes play
// no part (a walk over them would make the tag read-only for good).
void Iso15693Window::cmdLockKill_Click() {
    core::RunScope run(*this, core::RunScope::Start::Exclusive);
    if (!run.started()) return;
    tagInfo_->lblLoopCount->clear();
    BlockRunLock lock(run, controls_, nullptr, blockRunExtras_);
    sendShortCommand(lockKill(addressing()), QStringLiteral("LOCK KILL"));
    (void)run.pumpEnds();
}

// ---- Kill, passwords and energy harvesting ------------------------------------------------

void Iso15693Window::sendShortCommand(const std::string& request, const QString& title) {
    // Sends one request with the normal parameters and shows its result. It does not pump events,
    // so callers do that afterwards and must heed the answer before touching the window again.
    showShortResult(link_.send(request, title, false));
}

void Iso15693Window::ehRead(bool checkEnable) {
    core::RunScope run(*this);
    if (!run.started()) return;
    const Addressing a = addressing();
    const Exchange x = checkEnable
                           ? link_.send(checkEhEnable(a), QStringLiteral("CHECK EH ENABLE"), false)
                           : link_.send(readEhConfig(a), QStringLiteral("READ EH CONFIG"), false);
    // Without a readable result the box keeps its former text. Each of the two commands has its
    // own box, so one reading does not overwrite the other.
    if (const auto shown = ehReadResult(x.tag)) {
        (checkEnable ? user_->txtCheckEHenable : user_->txtEHstatus)->setText(*shown);
    }
    (void)run.pumpEnds();
}

void Iso15693Window::ehWrite(const QString& title,
                             const std::function<std::string(const QString&)>& request,
                             widgets::HexEntryBox* box) {
    // Shared by the two configuration writes, which take a byte from a box, and by the set and
    // reset commands, which pass no box. The request is built after the byte has passed its check,
    // so a refused byte sends nothing.
    core::RunScope run(*this);
    if (!run.started()) return;
    QString byte;
    if (box) {
        // The box is committed before its text is read, so the byte that is checked is also the
        // one that is sent.
        box->commit();
        byte = box->text();
        // A write without its byte would have the tag take whatever follows for it.
        if (!core::IsHexData(ctx().ui(), byte, true)) return;
    }
    sendShortCommand(request(byte), title);
    (void)run.pumpEnds();
}

}  // namespace iso15693
