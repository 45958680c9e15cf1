#include "core/loaded_reader_library.hpp"

#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <vector>

namespace core {

using reader::AnswerBuffer;
using reader::CallShape;
using reader::LibraryStatus;
using reader::ReaderFunction;

namespace {

// Room far beyond the 256 characters the library is meant to write, so a library that
// writes more harms nothing of ours; only the first 256 come back to the caller.
constexpr std::size_t kScratchSize = 4096;

// The scratch area starts as the caller's buffer (what a call that writes nothing must
// leave behind), then NULs.
std::vector<char> scratchFrom(const AnswerBuffer& answer) {
    std::vector<char> scratch(kScratchSize, '\0');
    std::memcpy(scratch.data(), answer.data(), AnswerBuffer::kSize);
    return scratch;
}

void copyBack(const std::vector<char>& scratch, AnswerBuffer& answer) {
    std::memcpy(answer.data(), scratch.data(), AnswerBuffer::kSize);
}

// The library may write into the request too, so it gets its own copy with room.
std::vector<char> requestCopy(std::string_view request) {
    std::vector<char> copy(std::max(kScratchSize, request.size() + 1), '\0');
    std::memcpy(copy.data(), request.data(), request.size());
    return copy;
}

QFunctionPointer resolve(QLibrary& library, ReaderFunction f) {
    return reader::firstExported(f, [&library](const char* name) { return library.resolve(name); });
}

}  // namespace

LoadedReaderLibrary::LoadedReaderLibrary(const QString& absolutePath) : library_(absolutePath) {
    loaded_ = library_.load();
    if (!loaded_) return;
    for (ReaderFunction f : reader::allReaderFunctions()) {
        functions_[static_cast<std::size_t>(f)] = resolve(library_, f);
    }
}

QString LoadedReaderLibrary::failureReason() const {
    if (loaded_) return {};
    QString reason = library_.errorString();
    // The loader's text names the file, once for the toolkit and once for the system.
    const QString named = library_.fileName() + QLatin1String(": ");
    if (const qsizetype at = reason.lastIndexOf(named); at >= 0) {
        reason = reason.mid(at + named.size());
    }
    if (reason.endsWith(QLatin1Char(')')) && !reason.contains(QLatin1Char('('))) reason.chop(1);
    reason = reason.trimmed();
    return reason.isEmpty() ? library_.errorString() : reason;
}

bool LoadedReaderLibrary::provides(ReaderFunction f) const { return resolved(f) != nullptr; }

QString LoadedReaderLibrary::libraryFileBeside(const QString& programFolder) {
    const QFileInfo file(programFolder + QLatin1Char('/') + libraryFileName());
    return file.isFile() ? file.absoluteFilePath() : QString();
}

LibraryStatus LoadedReaderLibrary::callNoArgs(ReaderFunction f) {
    const auto fn = reinterpret_cast<reader::NoArgumentsCall>(resolved(f));
    return fn ? fn() : reader::kStatusMissingFunction;
}

LibraryStatus LoadedReaderLibrary::callRequest(ReaderFunction f, std::string_view request,
                                               AnswerBuffer& answer) {
    const auto fn = reinterpret_cast<reader::RequestAndAnswerCall>(resolved(f));
    if (!fn) return reader::kStatusMissingFunction;
    std::vector<char> req = requestCopy(request);
    std::vector<char> scratch = scratchFrom(answer);
    const LibraryStatus status = fn(req.data(), scratch.data());
    copyBack(scratch, answer);
    return status;
}

LibraryStatus LoadedReaderLibrary::callAnswer(ReaderFunction f, AnswerBuffer& answer) {
    const auto fn = reinterpret_cast<reader::AnswerOnlyCall>(resolved(f));
    if (!fn) return reader::kStatusMissingFunction;
    std::vector<char> scratch = scratchFrom(answer);
    const LibraryStatus status = fn(scratch.data());
    copyBack(scratch, answer);
    return status;
}

LibraryStatus LoadedReaderLibrary::dispatch(ReaderFunction f, std::string_view request,
                                            AnswerBuffer* answer) {
    switch (reader::callShape(f)) {
        case CallShape::NoArguments:
            return callNoArgs(f);
        case CallShape::RequestAndAnswer:
            return callRequest(f, request, *answer);
        case CallShape::AnswerOnly:
            return callAnswer(f, *answer);
    }
    return reader::kStatusMissingFunction;
}

}  // namespace core
