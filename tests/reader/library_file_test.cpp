#include "reader/library_file.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "library_export_names.hpp"

namespace {

using reader::ReaderFunction;
using testsupport::kLibraryExportNames;
using testsupport::LibraryExportNames;

// The names each function is looked up by, on every system the program is built for,
// whichever system runs this test: on 32-bit Windows the plain name first, then the
// decorated name with and without its leading "_".
TEST(LibraryFile, EveryFunctionIsLookedUpByItsNameOnEverySystem) {
    // Every function, so that a program that looks them all up finds each by its name.
    constexpr auto all = reader::allReaderFunctions();
    ASSERT_EQ(std::size(kLibraryExportNames), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const LibraryExportNames& r = kLibraryExportNames[i];
        ASSERT_EQ(r.function, all[i]) << r.name;
        using Names = std::vector<std::string>;
        EXPECT_EQ(reader::libraryExportNames(r.function, reader::LibraryPlatform::Unix),
                  Names{r.name});
        EXPECT_EQ(reader::libraryExportNames(r.function, reader::LibraryPlatform::Windows64),
                  Names{r.name});
        EXPECT_EQ(reader::libraryExportNames(r.function, reader::LibraryPlatform::Windows32),
                  (Names{r.name, r.underscored, r.decorated}));
    }

    EXPECT_STREQ(reader::libraryFileName(reader::LibraryPlatform::Unix), "libTQ73RN.so");
    EXPECT_STREQ(reader::libraryFileName(reader::LibraryPlatform::Windows64), "TQ73RN.dll");
    EXPECT_STREQ(reader::libraryFileName(reader::LibraryPlatform::Windows32), "TQ73RN.dll");
}

// A library carrying only the plain names, or only one of the decorated forms, is loaded
// all the same: each function is taken under whichever of its names is there.
TEST(LibraryFile, EachFunctionIsTakenUnderWhicheverOfItsNamesTheLibraryCarries) {
    const LibraryExportNames& echo = kLibraryExportNames[static_cast<int>(ReaderFunction::Echo)];
    ASSERT_EQ(echo.function, ReaderFunction::Echo);
    for (const std::string carried : {echo.name, echo.underscored, echo.decorated}) {
        SCOPED_TRACE(carried);
        const auto lookup = [&carried](const char* asked) -> const std::string* {
            return carried == asked ? &carried : nullptr;
        };
        EXPECT_EQ(
            reader::firstExported(ReaderFunction::Echo, reader::LibraryPlatform::Windows32, lookup),
            &carried);
    }
    const auto nothing = [](const char*) -> const int* { return nullptr; };
    EXPECT_EQ(reader::firstExported(ReaderFunction::Echo, reader::LibraryPlatform::Unix, nothing),
              nullptr);
}

}  // namespace
