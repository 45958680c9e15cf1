// Built into the 32-bit Windows build alone, and checked while it compiles: the build's own
// lookup asks for each function under both forms of its decorated name. A lookup that
// asked for another system's names would find none of the decorated-only library's
// functions; this stops the build on it even where no 32-bit program can be run to show
// it.

#include <cstddef>
#include <string_view>
#include <utility>

#include "../reader/library_export_names.hpp"
#include "reader/library_file.hpp"

namespace {

using reader::ReaderFunction;
using testsupport::kLibraryExportNames;
using testsupport::LibraryExportNames;

static_assert(sizeof(void*) == 4, "checks the lookup of a 32-bit build");
static_assert(std::size(kLibraryExportNames) == reader::kReaderFunctionCount,
              "every function has its names");

// Found by the build's own lookup in a library that carries `f` under `carried` alone.
constexpr bool foundWhenCarriedAlone(ReaderFunction f, std::string_view carried) {
    return reader::firstExported(f, [carried](const char* asked) { return carried == asked; });
}

// One function at a time, so that the compiler's message names the one not found.
template <ReaderFunction F>
constexpr bool foundUnderEachDecoratedName() {
    constexpr const LibraryExportNames& names = kLibraryExportNames[static_cast<std::size_t>(F)];
    static_assert(names.function == F, "the names stand in the order of the functions");
    static_assert(foundWhenCarriedAlone(F, names.underscored),
                  "found in a library that carries only \"_name@n\"");
    static_assert(foundWhenCarriedAlone(F, names.decorated),
                  "found in a library that carries only \"name@n\"");
    return true;
}

template <std::size_t... I>
constexpr bool everyFunctionIsFoundUnderEachDecoratedName(std::index_sequence<I...>) {
    return (foundUnderEachDecoratedName<static_cast<ReaderFunction>(I)>() && ...);
}
static_assert(everyFunctionIsFoundUnderEachDecoratedName(
    std::make_index_sequence<reader::kReaderFunctionCount>{}));

}  // namespace
