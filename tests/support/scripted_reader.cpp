/*
 * Keeps a script of replies per reader function and plays it back through dispatch, the one place
 * where calls from the code under test arrive. Each call is logged first, then answered from the
 * function's queue, else from its default, else with a test failure. The log feeds requestsTo and
 * countOf, so unscripted calls show up there too.
 */
#include "scripted_reader.hpp"

#include <gtest/gtest.h>

namespace testsupport {

using reader::AnswerBuffer;
using reader::LibraryStatus;
using reader::ReaderFunction;

void ScriptedReader::queue(ReaderFunction f, LibraryStatus status, std::string answer) {
    queues_[f].push_back({status, std::move(answer), false});
}

void ScriptedReader::queueUntouched(ReaderFunction f, LibraryStatus status) {
    // An untouched reply differs from an empty answer: dispatch skips setText, so the caller's
    // buffer keeps its earlier text.
    queues_[f].push_back({status, {}, true});
}

void ScriptedReader::setDefault(ReaderFunction f, LibraryStatus status, std::string answer) {
    // Replaces the earlier default, so a test can set healthy defaults first and then override
    // single functions.
    defaults_[f] = {status, std::move(answer), false};
}

void ScriptedReader::setDefaultUntouched(ReaderFunction f, LibraryStatus status) {
    defaults_[f] = {status, {}, true};
}

void ScriptedReader::setHealthyDefaults() {
    setDefault(ReaderFunction::UsbConnect, 0);
    setDefault(ReaderFunction::UsbHandleCheck, 0);
    setDefault(ReaderFunction::KvCmd, 0, "0000");
    setDefault(ReaderFunction::Select, 0, "0000");
    setDefault(ReaderFunction::SendReceive, 0, "8700");
    setDefault(ReaderFunction::Echo, 0, "5500");
    setDefault(ReaderFunction::Idn, 0,
               "000F54513733524E2D53494D2D3241"
               "0000");
    setDefault(ReaderFunction::FieldOff, 0, "0000");
    setDefault(ReaderFunction::GetDllRev, 0, "5.1.0");
    setDefault(ReaderFunction::ResetSpi, 0, "0000");
    setDefault(ReaderFunction::SendIrqPulse, 0, "0000");
    setDefault(ReaderFunction::SendNssPulse, 0, "0000");
    setDefault(ReaderFunction::PollingReading, 0, "0000");
    setDefault(ReaderFunction::GetMcuRev, 0, "0003010401");
    setDefault(ReaderFunction::GetInterfacePinState, 0, "000101");
}

std::vector<std::string> ScriptedReader::requestsTo(ReaderFunction f) const {
    std::vector<std::string> out;
    for (const auto& c : calls_) {
        if (c.function == f) out.push_back(c.request);
    }
    return out;
}

int ScriptedReader::countOf(ReaderFunction f) const {
    int n = 0;
    for (const auto& c : calls_) n += c.function == f ? 1 : 0;
    return n;
}

LibraryStatus ScriptedReader::dispatch(ReaderFunction f, std::string_view request,
                                       AnswerBuffer* answer) {
    // The request is copied because a string_view does not own its text, while the log outlives
    // the call.
    calls_.push_back({f, std::string(request)});
    Reply r;
    auto q = queues_.find(f);
    // A used-up queue stays in the map, so being found is not enough.
    if (q != queues_.end() && !q->second.empty()) {
        r = q->second.front();
        q->second.pop_front();
    } else if (auto d = defaults_.find(f); d != defaults_.end()) {
        r = d->second;
    } else {
        ADD_FAILURE() << "unscripted reader call: " << reader::exportedName(f) << " request \""
                      << request << "\"";
        // ADD_FAILURE does not stop the test, so the caller still needs a status.
        return reader::kStatusMissingFunction;
    }
    if (answer && !r.untouched) answer->setText(r.answer);
    return r.status;
}

}  // namespace testsupport
