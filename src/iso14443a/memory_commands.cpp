// The memory commands of the ISO14443-A window: Read, the page-write set-ups, the Write
// run with its four writers, Cancel, and the command controls they switch.

#include <QLineEdit>
#include <QPushButton>

#include "core/app_context.hpp"
#include "core/busy_pointer.hpp"
#include "core/hex_checks.hpp"
#include "core/memoire.hpp"
#include "core/run_guard.hpp"
#include "iso14443a/analysis_panel.hpp"
#include "iso14443a/answers.hpp"
#include "iso14443a/flag_editor.hpp"
#include "iso14443a/iso14443a_window.hpp"
#include "iso14443a/memory_panel.hpp"
#include "transceiver/frames.hpp"
#include "transceiver/hex_text.hpp"
#include "transceiver/iso14443a_answers.hpp"
#include "widgets/hex_entry_box.hpp"
#include "widgets/memory_view.hpp"
#include "widgets/page_write_panel.hpp"

namespace iso14443a {

namespace {

using core::BoardSetup;
using transceiver::toLatin1;

const QString kTitleRead = QStringLiteral("ISO14443-A READ");
const QString kTitleTopazRead = QStringLiteral("ISO14443-A TOPAZ READ");
const QString kTitleWrite = QStringLiteral("ISO14443-A WRITE");
const QString kTitleCompatibilityWrite = QStringLiteral("ISO14443-A COMPATIBILITY WRITE");
const QString kTitleTopazWriteErase = QStringLiteral("ISO14443-A TOPAZ WRITE_E");
const QString kTitleTopazWriteNoErase = QStringLiteral("ISO14443-A TOPAZ WRITE_NE");

// What one READ returns, as the reader reports it.
constexpr int kBytesPerRead = 16;
// The highest address a one-byte address field carries.
constexpr std::uint32_t kHighestOneByteAddress = 0xFF;

struct WriteSetup {
    const char* byteCount;
    const char* caption;
};
// The byte count goes into the hidden page-size box and the caption onto the write panel. Write
// gives 4 bytes and CompatibilityWrite 16; both TOPAZ writes leave the switch and share the last
// return, one byte under the plain caption.
WriteSetup setupOf(PageWrite write) {
    switch (write) {
        case PageWrite::Write:
            return {"4", "Write"};
        case PageWrite::CompatibilityWrite:
            return {"16", "Write Compatibility"};
        case PageWrite::TopazWriteErase:
        case PageWrite::TopazWriteNoErase:
            break;
    }
    return {"1", "Write"};
}

}  // namespace

void Iso14443aWindow::EnableCommandControls(bool enabled) {
    controls_.EnableCommandControls(enabled);
}

// Both boxes must pass the check, though only the first supplies the result, so unusable text in
// the hidden second box refuses the command too. The first failure ends the check.
std::optional<std::uint8_t> Iso14443aWindow::typedAddress() {
    core::Ui& ui = ctx().ui();
    if (!core::IsMemoryAddress(ui, memory_->address(0)->text(), ctx().values)) return std::nullopt;
    if (!core::IsMemoryAddress(ui, memory_->address(1)->text(), ctx().values)) return std::nullopt;
    const std::uint32_t address = transceiver::hexValue(toLatin1(memory_->address(0)->text()));
    // A memory larger than one address byte reaches cannot be read or written by these
    // commands: the byte sent would name another page.
    if (address > kHighestOneByteAddress) {
        // Without this stop the cast below would keep only the low byte: 0x104 would go out as
        // 0x04.
        ui.messageBox(core::kInvalidAddressText, core::kInvalidAddressTitle,
                      core::MsgIcon::Exclamation, core::MsgButtons::Ok);
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(address);
}

// ---- Read ---------------------------------------------------------------------------

void Iso14443aWindow::readClicked() {
    // An exclusive run that does not start leaves here, before any box, view or stored value has
    // been touched.
    core::RunScope run(*this, core::RunScope::Start::Exclusive);
    if (!run.started()) return;
    core::ProgramValues& v = ctx().values;
    // The focused box has not yet run its leave rule, so it runs now, before the text is locked
    // and parsed.
    memory_->commitAddresses();
    core::BusyPointer busy(ctx().ui());
    core::CommandLock lock(run, controls_, memory_->stopButton());
    widgets::PageWritePanel* panel = memory_->pageWrite();
    widgets::MemoryView* view = memory_->view();
    // A read drops a write set-up that was still open: the panel closes and the stored mode goes
    // back to 0, which is no PageWrite value.
    panel->dismiss();
    v.PageWriteMode = 0;
    memory_->lockAddresses(true);

    const std::optional<std::uint8_t> from = typedAddress();
    if (!from) {
        // A refused address undoes the lock so the user can correct it. A view still on screen
        // from an earlier read is switched on again, since a write set-up may have disabled it.
        memory_->lockAddresses(false);
        if (view->isVisible()) view->setEnabled(true);
        return;
    }
    // Both boxes get the address in its padded form, so a typed 4 reads 04 in each.
    const QString shown = transceiver::HexPad(*from, 2);
    memory_->address(0)->setText(shown);
    memory_->address(1)->setText(shown);
    const bool topaz = topazMode();
    view->empty();
    view->show();
    const int read = topaz ? TopazReadBytes(run, *from, 1)
                           : ReadBlockRange(run, *from, 1, v.SelectedProduct.PageSize);
    // The readers let events run, so the window may have to end by now; this test comes before the
    // widgets are touched again.
    if (run.mustEnd()) return;
    memory_->lockAddresses(false);
    // Both readers return -1 after STOP; the emptied view then stays visible but disabled. A
    // failed exchange does not come here, as the readers count it as done and leave its outcome to
    // the lines.
    if (read <= 0) {
        view->setEnabled(false);
        return;
    }
    // One type A READ returns several pages, so the view is filled for kPagesPerRead of them from
    // the typed address; a TOPAZ read covers a single byte.
    view->fill(*from, topaz ? 1 : kPagesPerRead);
    view->setEnabled(true);
}

// Sends one READ per pass and turns each answer into lines of ReadViewLines, which the caller then
// shows through the view. The list is cleared first, so it holds this run's lines only. The status
// goes to readPageItems with the text, so a failed exchange also reaches the lines.
int Iso14443aWindow::ReadBlockRange(core::RunScope& run, std::uint8_t from, int count,
                                    int pageSize) {
    core::ProgramValues& v = ctx().values;
    v.ReadViewLines.Clear();
    startCommand(transceiver::kFlagWithCrc);
    int n = 0;
    auto address = from;
    for (int i = 0; i < count; ++i) {
        const Exchanged e =
            ExchangeFrame(transceiver::readRequest(address), modeSetup(), kTitleRead);
        ShowAnswerAnalysis(e);
        for (const QString& item : readPageItems(e.text, e.status, pageSize)) {
            v.ReadViewLines.AddItem(item);
        }
        // Set, not added up: the result is 16 after one pass or more and 0 for a count of zero.
        // The caller only tests whether it is above zero.
        n = kBytesPerRead;
        // The pump gives a click on STOP its chance to be handled, which is why StopRequested is
        // read after it and not before. A STOP seen after the last pass still gives -1.
        if (run.pumpEnds()) return -1;
        ++address;
        if (v.StopRequested) return -1;
    }
    return n;
}

// The TOPAZ counterpart of ReadBlockRange: one byte per exchange and one line per byte, so the
// result equals the number of exchanges made.
int Iso14443aWindow::TopazReadBytes(core::RunScope& run, std::uint8_t from, int count) {
    core::ProgramValues& v = ctx().values;
    v.ReadViewLines.Clear();
    startCommand(transceiver::kFlagTopaz);
    int n = 0;
    auto address = from;
    for (int i = 0; i < count; ++i) {
        // A TOPAZ read request carries the UID as well as the address, taken from the UID box on
        // each pass.
        const std::string request =
            transceiver::topazReadRequest(address, toLatin1(topazUid_->text()));
        const Exchanged e = ExchangeFrame(request, BoardSetup::Topaz, kTitleTopazRead);
        ShowTopazAnswerAnalysis(e);
        v.ReadViewLines.AddItem(topazReadItem(e.text, e.status));
        ++n;
        if (run.pumpEnds()) return -1;
        ++address;
        if (v.StopRequested) return -1;
    }
    return n;
}

// ---- Page writes ----------------------------------------------------------------------

void Iso14443aWindow::writeSetupClicked(PageWrite write) {
    // A run, though nothing is sent: the focus the set-up gives up as the controls go off
    // waits for them to come on again, and is not settled on the next stop while the
    // message of a refused address is up.
    core::RunScope run(*this);
    if (!run.started()) return;
    const WriteSetup s = setupOf(write);
    // writeClicked reads this box back to know how many bytes to take from the panel, so it has to
    // be set before the panel opens.
    memory_->pageSizeBox()->setText(QString::fromLatin1(s.byteCount));
    memory_->commitAddresses();
    // On success the controls stay off when this handler returns; the end of writeClicked or
    // cancelClicked switches them on again. Only a refused address restores them here.
    EnableCommandControls(false);
    const std::optional<std::uint8_t> address = typedAddress();
    if (!address) {
        EnableCommandControls(true);
        return;
    }
    // Stored only once the address is accepted, so a refused set-up leaves the earlier mode in
    // place. writeClicked picks its writer from this value.
    ctx().values.PageWriteMode = static_cast<std::int16_t>(write);
    // The address is fixed while the panel is open, because writeClicked parses this box again
    // instead of keeping the address found here.
    memory_->address(0)->setReadOnly(true);
    memory_->address(1)->setReadOnly(false);
    memory_->view()->setEnabled(false);
    // Every write of this window writes the one block of the "from" box.
    const widgets::BlockRange block{*address, *address, 1,
                                    static_cast<std::int32_t>(kHighestOneByteAddress) + 1};
    memory_->pageWrite()->open(memory_->pageSizeBox()->text().toInt(),
                               QString::fromLatin1(s.caption), true, {},
                               widgets::blocksWritten(block, 2));
}

void Iso14443aWindow::writeClicked() {
    core::RunScope run(*this, core::RunScope::Start::Exclusive);
    if (!run.started()) return;
    core::ProgramValues& v = ctx().values;
    widgets::PageWritePanel* panel = memory_->pageWrite();
    widgets::MemoryView* view = memory_->view();
    {
        // The inner block bounds the busy pointer: it is released before the panel closes and the
        // controls return, and on every early return as well.
        core::BusyPointer busy(ctx().ui());
        EnableCommandControls(false);
        panel->setEntryEnabled(false);
        const int byteCount = memory_->pageSizeBox()->text().toInt();
        const QString data = panel->data(byteCount);
        v.PageWritePending = true;
        // The data are checked first, and the address is looked at only when they pass; a refusal
        // of either leaves the optional empty.
        const std::optional<std::uint8_t> address =
            core::IsHexData(ctx().ui(), data, true) ? typedAddress() : std::nullopt;
        if (!address) {
            // The panel stays open for a correction or for Cancel.
            panel->setEntryEnabled(true);
            // The command controls stay off here, since the set-up is still open.
            return;
        }
        view->empty();
        view->show();
        v.ReadViewLines.Clear();

        // The stored number becomes the enum again: 8 goes to WritePage, 10 and 11 to TopazWrite,
        // and 9 or anything else to CompatibilityWrite.
        const auto write = static_cast<PageWrite>(v.PageWriteMode);
        bool stays = false;
        switch (write) {
            case PageWrite::Write:
                stays = WritePage(run, *address, data);
                break;
            case PageWrite::TopazWriteErase:
            case PageWrite::TopazWriteNoErase:
                stays = TopazWrite(run, write, *address, data);
                break;
            case PageWrite::CompatibilityWrite:
            default:
                stays = CompatibilityWrite(run, *address, data);
                break;
        }
        // False from a writer means that the window is going, not that the tag refused the write.
        // A refused write therefore carries on and shows its error line.
        if (!stays || run.pumpEnds()) return;
        // The write's result line, on a view the user can read (the set-up switched it
        // off under the panel).
        view->fill(*address, 1);
        view->setEnabled(true);
    }
    // Reached after an accepted and a refused write alike; it undoes what writeSetupClicked locked
    // and switched off.
    panel->dismiss();
    memory_->lockAddresses(false);
    EnableCommandControls(true);
}

// Ends an open set-up without sending anything: the panel closes, the controls come back and both
// address boxes take typing again. The typed address and PageWriteMode are left as they are.
void Iso14443aWindow::cancelClicked() {
    core::ProgramValues& v = ctx().values;
    v.PageWritePending = false;
    memory_->pageWrite()->dismiss();
    v.AutoLoopEnabled = false;
    EnableCommandControls(true);
    memory_->lockAddresses(false);
}

// The tag's verdict goes only into the result line; the return value tells whether the window is
// still there after the pause.
bool Iso14443aWindow::WritePage(core::RunScope& run, std::uint8_t address, const QString& data) {
    startCommand(transceiver::kFlagWithCrc);
    const Exchanged e =
        ExchangeFrame(transceiver::writeRequest(address, toLatin1(data)), modeSetup(), kTitleWrite);
    ctx().values.ReadViewLines.AddItem(pageWriteAccepted(e.text, e.status) ? core::kWriteOkLine
                                                                           : core::kWriteErrorLine);
    return !run.pumpEnds();
}

// Writes in two exchanges: the address first, then the data. startCommand runs once, before the
// first, so the analysis and flag are not reset between the two halves.
bool Iso14443aWindow::CompatibilityWrite(core::RunScope& run, std::uint8_t address,
                                         const QString& data) {
    startCommand(transceiver::kFlagWithCrc);
    // The tag's answer to the address is shown and logged; the data go whatever it was.
    ExchangeFrame(transceiver::compatibilityWriteRequest(address), modeSetup(),
                  kTitleCompatibilityWrite);
    // The data, in the same log entry: only the tag's answer to them decides.
    const Exchanged e = widgets::exchangeTagFrameContinued(
        exchangeTarget(modeSetup()), transceiver::compatibilityWriteDataRequest(toLatin1(data)));
    ctx().values.ReadViewLines.AddItem(pageWriteAccepted(e.text, e.status) ? core::kWriteOkLine
                                                                           : core::kWriteErrorLine);
    return !run.pumpEnds();
}

// Erase and no-erase differ only in the request built and the log title. The request carries the
// UID box's text along with the address and data.
bool Iso14443aWindow::TopazWrite(core::RunScope& run, PageWrite write, std::uint8_t address,
                                 const QString& data) {
    const bool erase = write == PageWrite::TopazWriteErase;
    startCommand(transceiver::kFlagTopaz);
    const std::string request = transceiver::topazWriteRequest(
        erase ? transceiver::TopazWrite::Erase : transceiver::TopazWrite::NoErase, address,
        toLatin1(data), toLatin1(topazUid_->text()));
    const Exchanged e = ExchangeFrame(request, BoardSetup::Topaz,
                                      erase ? kTitleTopazWriteErase : kTitleTopazWriteNoErase);
    const bool accepted = topazWriteAccepted(e.text, e.status);
    // Unlike a read, a write has its answer analysed only when it was accepted; otherwise the
    // analysis stays as startCommand cleared it.
    if (accepted) ShowTopazAnswerAnalysis(e);
    ctx().values.ReadViewLines.AddItem(accepted ? core::kWriteOkLine : core::kWriteErrorLine);
    return !run.pumpEnds();
}

}  // namespace iso14443a
