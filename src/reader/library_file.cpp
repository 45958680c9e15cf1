/*
 * Picks the library's file name; both Windows platforms share one.
 */
#include "reader/library_file.hpp"

namespace reader {

const char* libraryFileName(LibraryPlatform platform) {
    return platform == LibraryPlatform::Unix ? "libTQ73RN.so" : "TQ73RN.dll";
}

}  // namespace reader
