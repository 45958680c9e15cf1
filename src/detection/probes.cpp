/*
 * Sends each protocol's tag requests through the transceiver, judges the answers and shows the
 * exchanges in the sink's boxes and log. Callers enter through probe with a protocol number, or
 * through probeButtonClicked and byHand for one click. A probe sends the protocol's set-up first
 * when asked, then its requests through call, and returns a count. Event passes run between
 * exchanges, so the run may end or the boxes may change in the middle of a probe: an ended run
 * makes the probe return 0, and pauseBeforeCall and pumpedExchange write the boxes again after a
 * pass.
 */
#include "detection/probes.hpp"

#include <span>

#include "core/app_context.hpp"
#include "core/echo_handshake.hpp"
#include "core/log_entry.hpp"
#include "core/log_sink.hpp"
#include "core/protocol_setup.hpp"
#include "core/run_guard.hpp"
#include "detection/answer_shapes.hpp"
#include "transceiver/felica_answers.hpp"
#include "transceiver/frames.hpp"
#include "transceiver/iso14443a_answers.hpp"
#include "transceiver/iso14443b_answers.hpp"
#include "transceiver/iso15693_answers.hpp"
#include "transceiver/sola_answers.hpp"

namespace detection {

namespace {

using core::BoardSetup;
using core::OnUnreachable;
using reader::ReaderFunction;

constexpr char kTitleIso15693Setup[] =
    "TQ73RN CONFIGURATION : ISO15693 High Datarate One Subcarrier";
constexpr char kTitleInventory[] = "INVENTORY";
constexpr char kTitleIso14443BSelect[] = "TQ73RN CONFIGURATION : ISO14443-B protocol";
constexpr char kTitleIso14443BWrite[] = "TQ73RN CONFIGURATION : DEMO GAIN";
constexpr char kTitleInitiate[] = "INITIATE";
constexpr char kTitlePcall16[] = "PCALL16";
constexpr char kTitleReqb[] = "REQB";
// The select, then the register writes of a set-up, in the order they are sent.
constexpr const char* kTitlesIso14443ASetUp[] = {
    "TQ73RN CONFIGURATION : ISO14443-A protocol",
    "TQ73RN CONFIGURATION : ", "TQ73RN INCREASE DEMO GAIN : ", "TQ73RN INCREASE DEC TOLERANCE : "};
constexpr char kTitleReqa[] = "ISO14443-A REQA";
constexpr const char* kTitlesFelicaSetUp[] = {"TQ73RN CONFIGURATION : FELICA mode",
                                              "TQ73RN CONFIGURATION : IndexMod & Gain",
                                              "TQ73RN CONFIGURATION : Auto FDet"};
constexpr char kTitleReqc[] = "REQC";
constexpr char kTitleRfOff[] = "TQ73RN RF OFF";

constexpr char kUidPrefix[] = "UID = ";
constexpr char kChipIdPrefix[] = "Chip ID = ";

QString qs(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}
std::string latin1(const QString& s) { return s.toLatin1().toStdString(); }

bool isFrame(const QString& answer) { return answer.startsWith(QLatin1String("80")); }

// A register write as the raw call takes it, and as the log shows it.
std::string rawWrite(const std::string& frame) { return transceiver::transceiverRequest(frame); }
QString loggedWrite(const std::string& frame) { return QStringLiteral("01 ") + qs(frame); }

}  // namespace

// The first four characters are the label that stays; what follows them is the result. Cutting
// twice changes nothing, and a text shorter than four characters is kept whole.
QString slotLabel(const QString& boxText) { return boxText.left(4); }

void cutSlots(ProbeSink& sink) {
    for (int i = 0; i < kSlotBoxes; ++i) sink.setSlot(i, slotLabel(sink.slot(i)));
}

bool runStartEcho(core::RunScope& run, ProbeSink& sink, core::LogSink& log) {
    return core::EchoHandshake(
        run, core::EchoCaller::Run, core::BoardSetup::None, log,
        [&sink](const QString& a) { sink.setAnswer(a); },
        [&sink] {
            sink.setRequest({});
            sink.setAnswer({});
        });
}

void Probes::showExchangeStart(const QString& request) {
    sink_.setRequest(request);
    sink_.setAnswer({});
}

// True means that the run has ended and the caller must return without sending. The request is
// shown before the pass so that it is in its box while events run.
bool Probes::pauseBeforeCall(const QString& request) {
    showExchangeStart(request);
    if (run_.pumpEnds()) return true;
    // Whatever ran in the pass may have shown an exchange of its own.
    showExchangeStart(request);
    return false;
}

// Writes the request again along with the answer, because the event pass after a call may have
// changed both boxes.
void Probes::showExchangeEnd(const QString& request, const QString& answer) {
    sink_.setRequest(request);
    sink_.setAnswer(answer);
}

// Touches no box and no log, and does not judge the outcome: status and answer go back together,
// and each probe decides what counts as a tag.
Probes::Exchange Probes::call(BoardSetup reconnectSetup, OnUnreachable rule,
                              ReaderFunction function, const std::string& request) const {
    // Every call starts from a blank buffer: an answer that a failed call leaves unwritten
    // never shows the previous exchange's answer.
    reader::AnswerBuffer buffer = reader::AnswerBuffer::blanks();
    Exchange e;
    e.status = core::callWithReconnect(run_.ctx(), reconnectSetup, rule, function, request, buffer);
    e.answer = qs(buffer.text());
    return e;
}

void Probes::log(bool boolLog, const char* title, const char* logName, const QString& request,
                 const QString& answer) {
    if (!boolLog) return;
    sink_.log().appendTitled(QString::fromLatin1(title), QString::fromLatin1(logName), request,
                             answer);
}

// The last event pass of a probe. If the run ends in it, tags already found are reported as 0,
// although their boxes stay filled.
int Probes::finish(int count) { return run_.pumpEnds() ? 0 : count; }

// ---- ISO15693 -------------------------------------------------------------------------

int Probes::ProbeISO15693(bool boolLog, bool boolConfigure) {
    if (policy_.clearResultsFirst) sink_.setResult(ResultBox::Iso15693, {});
    if (boolConfigure) {
        // A reconnect sends this select itself: it is not repeated.
        const std::string select =
            core::protocolSetupFor(BoardSetup::Iso15693, run_.ctx().values.DemodGainValue).select;
        // The set-up's exchange shows no request.
        showExchangeStart({});
        const Exchange e = call(BoardSetup::Iso15693, OnUnreachable::ReconnectOnly,
                                ReaderFunction::Select, select);
        sink_.setAnswer(e.answer);
        log(boolLog, kTitleIso15693Setup, core::kLogSelect, qs(select), e.answer);
        sink_.setRequest({});
        sink_.setAnswer({});
    }

    Exchange e;
    // The set-up above has no exit of its own, so a run that ended during it is first noticed by
    // the pump in here, before the inventory is sent.
    if (pumpedExchange(boolLog, {BoardSetup::Iso15693, OnUnreachable::ReconnectAndRepeat, false},
                       std::string(transceiver::kIso15693InventoryOneSlot),
                       QLatin1String(kTitleInventory), e)) {
        return 0;
    }

    const std::string answer = latin1(e.answer);
    transceiver::Iso15693Inventory inventory =
        transceiver::decodeIso15693Inventory(e.status, answer);
    // Must come before the box and the return value are taken from count: an answer of the wrong
    // shape is no tag, whatever the decoder made of it. The decoder's verdict is logged all the
    // same.
    if (!isInventoryAnswer(answer)) inventory.count = transceiver::Iso15693Inventory::None;
    // The verdict ends the entry's answer line.
    if (boolLog && !inventory.verdict.empty()) sink_.log().append(qs(inventory.verdict));
    sink_.setResult(ResultBox::Iso15693, inventory.count == transceiver::Iso15693Inventory::Found
                                             ? QLatin1String(kUidPrefix) + qs(inventory.uid)
                                             : QString());
    // Needs no finish: pumpedExchange has already made the event pass that follows the call.
    return inventory.count;
}

// ---- ISO14443-B -----------------------------------------------------------------------

bool Probes::sendIso14443BSetup(bool boolLog) {
    // The gain is read afresh for each set-up. The function returns true when the run has ended,
    // and the probe must then send nothing more.
    const core::ProtocolSetup setup =
        core::protocolSetupFor(BoardSetup::Iso14443B, run_.ctx().values.DemodGainValue);

    if (pauseBeforeCall(qs(setup.select))) return true;
    Exchange e = call(BoardSetup::Iso14443B, OnUnreachable::ReconnectAndRepeat,
                      ReaderFunction::Select, setup.select);
    // An end noticed here leaves the select's answer unshown and unlogged. The register writes
    // below are shown and logged first, and an end is noticed at the pause before the next write.
    if (run_.pumpEnds()) return true;
    sink_.setAnswer(e.answer);
    log(boolLog, kTitleIso14443BSelect, core::kLogSelect, qs(setup.select), e.answer);
    sink_.setRequest({});
    sink_.setAnswer({});

    for (const std::string& frame : setup.registerWrites) {
        if (pauseBeforeCall(qs(rawWrite(frame)))) return true;
        e = call(BoardSetup::Iso14443B, OnUnreachable::ReconnectAndRepeat, ReaderFunction::KvCmd,
                 rawWrite(frame));
        sink_.setAnswer(e.answer);
        log(boolLog, kTitleIso14443BWrite, core::kLogKvCmd, loggedWrite(frame), e.answer);
        sink_.setRequest({});
        sink_.setAnswer({});
    }
    return false;
}

bool Probes::pumpedExchange(bool boolLog, const PumpedCall& how, const std::string& request,
                            const QString& title, Exchange& out) {
    // With showRequestFirst the request is already in its box during the event pass. Without it
    // the pass runs first, while the boxes still hold their earlier text.
    if (how.showRequestFirst) {
        if (pauseBeforeCall(qs(request))) return true;
    } else {
        if (run_.pumpEnds()) return true;
        showExchangeStart(qs(request));
    }
    out = call(how.reconnectSetup, how.rule, ReaderFunction::SendReceive, request);
    // The answer is in out by now, but on true the callers return 0 without reading it, and it is
    // neither shown nor logged.
    if (run_.pumpEnds()) return true;
    showExchangeEnd(qs(request), out.answer);
    if (boolLog) {
        sink_.log().appendTitled(title, QLatin1String(core::kLogSendRecv), qs(request), out.answer);
    }
    return false;
}

int Probes::ProbeISO14443BInitiate(bool boolLog, bool boolConfigure) {
    if (policy_.clearResultsFirst) cutSlots(sink_);
    if (boolConfigure && sendIso14443BSetup(boolLog)) return 0;
    // Cut a second time because the event passes of the set-up may have let other code write the
    // boxes. Without a set-up this changes nothing.
    if (policy_.clearResultsFirst) cutSlots(sink_);

    // INITIATE's own answer is not counted: every tag answers it, and the tag of slot 0
    // answers PCALL16 again, alone.
    const PumpedCall sola{BoardSetup::Iso14443B, OnUnreachable::ReconnectAndRepeat, true};
    Exchange e;
    if (pumpedExchange(boolLog, sola, std::string(transceiver::kSolaInitiate),
                       QLatin1String(kTitleInitiate), e)) {
        return 0;
    }
    int count = 0;
    // INITIATE is followed by sixteen exchanges: PCALL16 for slot 0, then the markers 1 to 15. A
    // hit does not stop the loop, since each slot can hold a tag of its own: chip IDs in three
    // slots give a count of 3.
    for (int slot = 0; slot < kSlotBoxes; ++slot) {
        // A tag whose chip ID ends in 0 answers PCALL16 and no slot marker.
        const bool pcall = slot == 0;
        const std::string request = pcall ? std::string(transceiver::kSolaPcall16)
                                          : transceiver::solaSlotMarkerRequest(slot);
        const QString title =
            pcall ? QLatin1String(kTitlePcall16) : QStringLiteral("SLOT MARKER (%1)").arg(slot);
        if (pumpedExchange(boolLog, sola, request, title, e)) return 0;
        const std::string answer = latin1(e.decoded());
        // The shape is checked first, so solaChipId only sees answers that passed it. If either
        // step fails, chipId is empty and the slot is not counted.
        if (const auto chipId =
                isChipIdAnswer(answer) ? transceiver::solaChipId(answer) : std::nullopt) {
            // Built from the label alone, so a new chip ID replaces the old one and is not added
            // behind it. A box labelled "abcd" with chip ID 5A reads "abcdChip ID = 5A".
            sink_.setSlot(slot,
                          slotLabel(sink_.slot(slot)) + QLatin1String(kChipIdPrefix) + qs(*chipId));
            ++count;
        } else if (!policy_.clearResultsFirst) {
            // Without the clearing policy an old result stays visible until its own slot has been
            // asked; with it, the boxes were cut before the loop.
            sink_.setSlot(slot, slotLabel(sink_.slot(slot)));
        }
    }
    return finish(count);
}

int Probes::ProbeISO14443BReqB(bool boolLog, bool boolConfigure) {
    if (boolConfigure && sendIso14443BSetup(boolLog)) return 0;
    // Cleared after the set-up, so a run that ends during the set-up leaves the earlier card's
    // text in the box.
    if (policy_.clearResultsFirst) sink_.setResult(ResultBox::Iso14443BCard, {});

    const std::string request = transceiver::reqbRequest();
    showExchangeStart(qs(request));
    const Exchange e = call(BoardSetup::Iso14443B, OnUnreachable::ReconnectAndRepeat,
                            ReaderFunction::SendReceive, request);
    sink_.setAnswer(e.answer);
    log(boolLog, kTitleReqb, core::kLogSendRecv, qs(request), e.answer);

    const std::string answer = latin1(e.decoded());
    // Both tests must pass for a hit, and a hit counts as one card, unlike the slot probe, which
    // can count several.
    const bool hit = transceiver::isReqbHit(answer) && isAtqbAnswer(answer);
    // A hit too short to hold a frame shows nothing rather than an earlier card's.
    sink_.setResult(ResultBox::Iso14443BCard, hit ? qs(transceiver::reqbFrame(answer)) : QString());
    return finish(hit ? 1 : 0);
}

// ---- ISO14443-A and FeliCa ------------------------------------------------------------

void Probes::sendSetUp(bool boolLog, BoardSetup setup, OnUnreachable selectRule,
                       std::span<const char* const> titles) {
    // Unlike sendIso14443BSetup, this makes no event pass of its own and returns nothing, so
    // callers learn of an ended run only at their next check.
    const core::ProtocolSetup s = core::protocolSetupFor(setup, run_.ctx().values.DemodGainValue);
    // Title 0 belongs to the select and title i + 1 to register write i. A write beyond the end of
    // the list gets an empty title instead of an out-of-range read: with four titles, that would
    // be the fourth write.
    const auto title = [&](std::size_t i) { return i < titles.size() ? titles[i] : ""; };
    // The set-up's exchanges show no request.
    showExchangeStart({});
    const Exchange e = call(setup, selectRule, ReaderFunction::Select, s.select);
    sink_.setAnswer(e.answer);
    log(boolLog, title(0), core::kLogSelect, qs(s.select), e.answer);
    // The register writes are neither judged nor repeated.
    for (std::size_t i = 0; i < s.registerWrites.size(); ++i) {
        const std::string& frame = s.registerWrites[i];
        showExchangeStart({});
        const Exchange w =
            call(BoardSetup::None, OnUnreachable::Nothing, ReaderFunction::KvCmd, rawWrite(frame));
        sink_.setAnswer(w.answer);
        log(boolLog, title(i + 1), core::kLogKvCmd, loggedWrite(frame), w.answer);
    }
    sink_.setRequest({});
    sink_.setAnswer({});
}

// The box and the log get the answer as received, while the caller gets decoded() to judge. The
// event passes are left to ProbeISO14443A, which makes them between the cascade levels.
QString Probes::iso14443AExchange(bool boolLog, const std::string& request, const QString& title) {
    showExchangeStart(qs(request));
    const Exchange e = call(BoardSetup::Iso14443A, OnUnreachable::ReconnectAndRepeat,
                            ReaderFunction::SendReceive, request);
    sink_.setAnswer(e.answer);
    if (boolLog)
        sink_.log().appendTitled(title, QLatin1String(core::kLogSendRecv), qs(request), e.answer);
    return e.decoded();
}

int Probes::ProbeISO14443A(bool boolLog, bool boolConfigure) {
    if (boolConfigure) {
        if (policy_.rfOffBeforeIso14443ASetup) {
            RfOff();
            // The value RfOff returns says nothing about the run, so its end is asked for here,
            // before the set-up is sent.
            if (run_.mustEnd()) return 0;
        }
        sendSetUp(boolLog, BoardSetup::Iso14443A, OnUnreachable::ReconnectAndRepeat,
                  kTitlesIso14443ASetUp);
    }

    // Cleared whatever the policy says, because the box is filled piece by piece below.
    sink_.setResult(ResultBox::Iso14443A, {});
    const QString atqa =
        iso14443AExchange(boolLog, transceiver::reqaRequest(), QLatin1String(kTitleReqa));
    if (!isAtqaAnswer(latin1(atqa))) return finish(0);

    QString uid;
    // Each level gets one part of the UID by anticollision and sends it back in a SELECT;
    // cascadeContinues then tells whether another level follows. A tag that is complete at level 2
    // takes five exchanges: the REQA, two anticollisions and two SELECTs.
    for (int level = 1; level <= transceiver::kCascadeLevels; ++level) {
        if (run_.pumpEnds()) return 0;
        const std::string anticol =
            latin1(iso14443AExchange(boolLog, transceiver::anticollisionRequest(level),
                                     QStringLiteral("ISO14443-A ANTICOL %1").arg(level)));
        // Several tags answered: their bits ORed are no tag's UID, and no SELECT can use them.
        const transceiver::ResponseStatus status = transceiver::responseStatusOf(anticol);
        if (status.severalTags()) {
            if (boolLog) sink_.log().append(qs(iso14443aCollisionVerdict(status)));
            // Also drops the pieces of earlier levels: a collision at level 2 leaves an empty box,
            // not part of a UID.
            sink_.setResult(ResultBox::Iso14443A, {});
            return finish(0);
        }
        // Only four UID bytes with their BCC go into a SELECT: anything else (a cut answer,
        // another protocol's tag) ends the cascade.
        if (!isUidLevelAnswer(anticol)) return finish(0);
        const transceiver::AnticollisionAnswer a = transceiver::decodeAnticollisionAnswer(anticol);
        // uidPiece is the text added to the UID, while uidPart is what the SELECT below sends
        // back. The box is filled before that SELECT is answered, so text in it does not by itself
        // mean a counted tag.
        uid += qs(a.uidPiece);
        sink_.setResult(ResultBox::Iso14443A, uid);

        const QString selected =
            iso14443AExchange(boolLog, transceiver::selectRequest(level, a.uidPart),
                              QStringLiteral("ISO14443-A SELECT %1").arg(level));
        // An empty answer does not start with 80 either, so a tag that stays silent after its
        // SELECT ends the probe with 0.
        if (!isFrame(selected)) return finish(0);
        // No further level means the UID is complete. This is the only path that counts a tag.
        if (!transceiver::cascadeContinues(level, a)) {
            if (run_.pumpEnds()) return 0;
            return finish(1);
        }
    }
    // Reached when the last level still asks for another one; such a tag is not counted.
    return finish(0);
}

// ---- FeliCa ---------------------------------------------------------------------------

int Probes::ProbeFeliCa(bool boolLog, bool boolConfigure) {
    if (policy_.clearResultsFirst) sink_.setResult(ResultBox::Felica, {});
    if (boolConfigure) {
        // The reconnect sends the whole set-up itself: the select is not repeated.
        sendSetUp(boolLog, BoardSetup::Felica, OnUnreachable::ReconnectOnly, kTitlesFelicaSetUp);
    }

    Exchange e;
    if (pumpedExchange(boolLog, {BoardSetup::Felica, OnUnreachable::ReconnectOnly, false},
                       transceiver::reqcRequest(), QLatin1String(kTitleReqc), e)) {
        return 0;
    }

    // Only a polling answer is a FeliCa tag, and only one tag's answer shows its IDm.
    const transceiver::FelicaPollingAnswer polling =
        transceiver::decodeFelicaPolling(latin1(e.answer));
    // Both conditions are needed: a well-shaped answer does not count when the call itself
    // reported a failure.
    const bool answered = e.status == reader::kStatusOk && polling.shaped;
    if (answered && polling.severalTags() && boolLog)
        sink_.log().append(qs(felicaCollisionVerdict(polling.statusByte)));
    // Several tags give 0, not their number, and empty the box; the verdict about them is written
    // only when boolLog is set.
    const bool hit = answered && !polling.severalTags();
    sink_.setResult(ResultBox::Felica, hit ? qs(polling.frame) : QString());
    return hit ? 1 : 0;
}

// ---- The probes by protocol and by button ---------------------------------------------

int Probes::probe(int protocol, bool boolLog, bool boolConfigure) {
    switch (protocol) {
        case Iso15693:
            return ProbeISO15693(boolLog, boolConfigure);
        case Iso14443A:
            return ProbeISO14443A(boolLog, boolConfigure);
        case Iso14443B:
            return ProbeISO14443BReqB(boolLog, boolConfigure);
        case Sola:
            return ProbeISO14443BInitiate(boolLog, boolConfigure);
        // Any number other than the four above runs the FeliCa probe, so a further protocol needs
        // a case of its own.
        default:
            return ProbeFeliCa(boolLog, boolConfigure);
    }
}

void Probes::byHand(ProbeButton which) {
    // By hand the probes log but send no set-up first, so they use the mode the transceiver is
    // already in. The counts are dropped, since the boxes show the result.
    switch (which) {
        case Iso15693Button:
            ProbeISO15693(true, false);
            break;
        case Iso14443AButton:
            ProbeISO14443A(true, false);
            break;
        case Iso14443BButton:
            ProbeISO14443BInitiate(true, false);
            // A count of 0 can mean no tag or an ended run, so the run itself is asked before the
            // second probe is sent.
            if (!run_.mustEnd()) ProbeISO14443BReqB(true, false);
            break;
        case FelicaButton:
            ProbeFeliCa(true, false);
            break;
    }
}

void probeButtonClicked(core::ToolWindow& window, ProbeSink& sink, ProbePolicy policy,
                        ProbeButton which) {
    // The scope must live as long as the probe, which makes its event passes through it. If it did
    // not start, the click does nothing.
    core::RunScope run(window, core::RunScope::Start::Exclusive);
    if (!run.started()) return;
    Probes(run, sink, policy).byHand(which);
}

// ---- RF off ---------------------------------------------------------------------------

reader::LibraryStatus Probes::RfOff() {
    const std::string request(transceiver::kFieldOffSelect);
    showExchangeStart(qs(request));
    const Exchange e = call(BoardSetup::Iso14443A, OnUnreachable::ReconnectAndRepeat,
                            ReaderFunction::Select, request);
    sink_.setRequest(qs(request));
    sink_.setAnswer(e.answer);
    // Logged even when ProbeISO14443A was asked not to log, since RfOff takes no such flag.
    log(true, kTitleRfOff, core::kLogSelect, qs(request), e.answer);
    (void)run_.pumpEnds();
    // The status is that of the library call. The result of the event pass is dropped, so a caller
    // that goes on must check mustEnd itself.
    return e.status;
}

}  // namespace detection
