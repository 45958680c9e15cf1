#pragma once

#include <optional>
#include <string>

namespace shell {

// Plain C++ without the toolkit, so that a program built for Windows alone tests the
// registry read as the About box uses it.

enum class RegistryRoot { LocalMachine };

// A string value of the system registry: the path of its key under the root, and the
// value's name in that key.
struct RegistryValueName {
    const char* key;
    const char* value;
};

// Where the system tells where its information program is, in the order they are tried:
// the program file itself, then the folder that holds kSystemInfoProgramFile.
inline constexpr RegistryValueName kSystemInfoProgramValue{
    "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH"};
inline constexpr RegistryValueName kSystemInfoFolderValue{
    "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO"};
inline constexpr char kSystemInfoProgramFile[] = "MSINFO32.EXE";

// Reads the string value `valueName` of the key `keyName` under `root`, in the system's
// single-byte code page. Nothing when the key or the value is missing or the value holds
// no text. Only Windows has a registry: elsewhere nothing is ever found.
std::optional<std::string> readRegistryText(RegistryRoot root, const std::string& keyName,
                                            const std::string& valueName);

}  // namespace shell
