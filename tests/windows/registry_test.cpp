// The registry read behind the About box's System Info button, on a real registry: a
// value every Windows system has, reads that must find nothing, and the About box's own
// lookups through GetKeyValue, on a registry that lacks their values and on one that holds
// them, also as a user without administrator rights.

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "checks.hpp"
#include "shell/registry_value.hpp"
#include "shell/registry_value_windows.hpp"
#include "shell/system_info_program.hpp"

namespace {

using shell::readRegistryText;
using shell::RegistryRoot;

constexpr char kCurrentVersion[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

std::string shown(const std::optional<std::string>& text) {
    return text ? "\"" + *text + "\"" : "nothing";
}

// Straight through the system's own calls, key and value each named where the system
// asks for it: what the read under test must agree with.
std::optional<std::string> systemRead(const char* key, const char* value) {
    char buffer[1024] = {};
    DWORD size = sizeof buffer;
    if (RegGetValueA(HKEY_LOCAL_MACHINE, key, value, RRF_RT_REG_SZ, nullptr, buffer, &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::string(buffer);
}

// What Windows grants a user without administrator rights under HKEY_LOCAL_MACHINE: the
// read rights (also when asked for as the generic read, which the system maps onto them),
// in either registry view; anything more is refused. Wine grants any access to these keys,
// so only this stand-in shows what such a user's read would meet.
constexpr REGSAM kUserGrant = KEY_READ | GENERIC_READ | KEY_WOW64_32KEY | KEY_WOW64_64KEY;

// The access of each open through the stand-in, in order.
std::vector<REGSAM> accessAskedOfUser;

LONG WINAPI openAsAUser(HKEY root, LPCSTR key, DWORD options, REGSAM access, PHKEY opened) {
    accessAskedOfUser.push_back(access);
    if ((access & ~kUserGrant) != 0) return ERROR_ACCESS_DENIED;
    return RegOpenKeyExA(root, key, options, access, opened);
}

std::string accessAsked(const std::vector<REGSAM>& access) {
    std::string text;
    for (const REGSAM a : access) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%#lx", static_cast<unsigned long>(a));
        text += (text.empty() ? "" : ", ") + std::string(hex);
    }
    return text.empty() ? "no open" : text;
}

bool systemWrite(const char* key, const char* value, const std::string& text) {
    HKEY opened = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_WRITE, nullptr, &opened,
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const LONG rc =
        RegSetValueExA(opened, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>(text.size() + 1));
    RegCloseKey(opened);
    return rc == ERROR_SUCCESS;
}

void readsTheSystemFolder(Checks& checks) {
    char folder[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryA(folder, MAX_PATH);
    const std::optional<std::string> text =
        readRegistryText(RegistryRoot::LocalMachine, kCurrentVersion, "SystemRoot");
    checks.expect(text && lstrcmpiA(text->c_str(), std::string(folder, length).c_str()) == 0,
                  std::string("SystemRoot of ") + kCurrentVersion + " reads the Windows folder " +
                      folder + ", not " + shown(text));
}

void readsNothingWhereNoTextIs(Checks& checks) {
    struct Case {
        const char* what;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"the key named by the value's name", "SystemRoot", kCurrentVersion},
        {"a value that does not exist", kCurrentVersion, "TQ73RN no such value"},
        {"a number, not text", kCurrentVersion, "InstallDate"},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> text =
            readRegistryText(RegistryRoot::LocalMachine, c.key, c.value);
        checks.expect(!text, std::string(c.what) + " reads nothing, not " + shown(text));
    }
}

// GetKeyValue as the About box calls it: the text, or nothing.
std::optional<std::string> aboutBoxRead(const shell::RegistryValueName& lookup) {
    std::string text = "stale";
    const bool found =
        shell::GetKeyValue(RegistryRoot::LocalMachine, lookup.key, lookup.value, text);
    if (found) return text;
    // Nothing found leaves nothing behind: the About box would start a stale path.
    return text.empty() ? std::nullopt : std::optional<std::string>("stale text kept: " + text);
}

// Where the system information program keeps its path and folder, read as the About box
// reads them (GetKeyValue) and as a user without administrator rights would. A fresh wine
// prefix has neither: there the lookup must find nothing; then they are written, where the
// system keeps them, and must be found. A system that has them keeps its own.
void findsWhatTheAboutBoxLooksFor(Checks& checks) {
    struct Case {
        const char* key;
        const char* value;
        shell::RegistryValueName lookup;
        const char* planted;
    };
    const Case cases[] = {
        {"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", shell::kSystemInfoProgramValue,
         "C:\\Program Files\\Common Files\\Microsoft Shared\\MSInfo\\msinfo32.exe"},
        {"SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO", shell::kSystemInfoFolderValue,
         "C:\\Program Files\\Common Files\\Microsoft Shared\\MSInfo"},
    };
    for (const Case& c : cases) {
        const std::string where = std::string(c.key) + " value " + c.value;
        std::optional<std::string> expected = systemRead(c.key, c.value);
        if (!expected) {
            const std::optional<std::string> lacking = aboutBoxRead(c.lookup);
            checks.expect(!lacking, "on a registry without " + where +
                                        ", the About box's lookup reads nothing, not " +
                                        shown(lacking));
            if (!checks.expect(systemWrite(c.key, c.value, c.planted), "writes " + where)) {
                continue;
            }
            expected = c.planted;
        }
        const std::optional<std::string> text = aboutBoxRead(c.lookup);
        checks.expect(text == expected, "the About box's lookup of " + where + " reads " +
                                            shown(expected) + ", not " + shown(text));

        accessAskedOfUser.clear();
        shell::registryKeyOpen = openAsAUser;
        const std::optional<std::string> asUser = aboutBoxRead(c.lookup);
        shell::registryKeyOpen = &RegOpenKeyExA;
        checks.expect(!accessAskedOfUser.empty(),
                      "the lookup of " + where + " opens its key through shell::registryKeyOpen");
        const std::string asked = "access asked: " + accessAsked(accessAskedOfUser);
        checks.expect(asUser == expected,
                      "the lookup of " + where + " by a user without administrator rights (" +
                          asked + ") reads " + shown(expected) + ", not " + shown(asUser));
    }
}

// GetKeyValue takes the key's path, then the value's name: on a key of the test's own, the
// value is found while the key holds it, and nothing once the key is gone.
void getKeyValueNamesTheKeyThenTheValue(Checks& checks) {
    const char* key = "SOFTWARE\\TQ73RN registry test\\Information";
    const shell::RegistryValueName lookup{key, "PATH"};
    const std::string planted = "C:\\Tools\\information.exe";
    if (!checks.expect(systemWrite(key, "PATH", planted), std::string("writes ") + key)) return;
    const std::optional<std::string> held = aboutBoxRead(lookup);
    checks.expect(held == planted, std::string("GetKeyValue of ") + key + " value PATH reads \"" +
                                       planted + "\", not " + shown(held));
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, key);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\TQ73RN registry test");
    const std::optional<std::string> gone = aboutBoxRead(lookup);
    checks.expect(!gone, std::string("GetKeyValue of ") + key +
                             " value PATH, the key deleted, reads nothing, not " + shown(gone));
}

// A program path as long as a Windows path goes reads back whole, not as nothing: the
// read's buffer must hold it.
void readsAPathAsLongAsTheSystemAllows(Checks& checks) {
    const char* key = "SOFTWARE\\TQ73RN registry test";
    const std::string path = "C:\\" + std::string(MAX_PATH - 4, 'p');
    if (!checks.expect(systemWrite(key, "PATH", path), std::string("writes ") + key)) return;
    const std::optional<std::string> text =
        readRegistryText(RegistryRoot::LocalMachine, key, "PATH");
    checks.expect(text == path, "a path of " + std::to_string(path.size()) +
                                    " characters reads back whole, not " + shown(text));
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, key);
}

}  // namespace

int main() {
    Checks checks;
    readsTheSystemFolder(checks);
    readsNothingWhereNoTextIs(checks);
    findsWhatTheAboutBoxLooksFor(checks);
    getKeyValueNamesTheKeyThenTheValue(checks);
    readsAPathAsLongAsTheSystemAllows(checks);
    return checks.finish();
}
