#pragma once

// The registry read's seam on Windows, apart from registry_value.hpp so that the toolkit
// code that reads the registry never sees <windows.h>.

#ifdef _WIN32
#include <windows.h>

namespace shell {

// Opens a key as RegOpenKeyExA does: under a root, by its path, with options, asking for
// an access, into the key opened.
using RegistryKeyOpen = LONG(WINAPI*)(HKEY, LPCSTR, DWORD, REGSAM, PHKEY);

// What readRegistryText opens its key with: RegOpenKeyExA, unless a test puts a stand-in
// here that judges the access asked for as Windows judges it for a user without
// administrator rights, which no test run with more rights can see.
extern RegistryKeyOpen registryKeyOpen;

}  // namespace shell
#endif
