/*
 * Reads one text value from the Windows registry, opening its key through a replaceable function;
 * on other systems the same call finds nothing.
 */
#include "shell/registry_value.hpp"

#ifdef _WIN32
#include <algorithm>

#include "shell/registry_value_windows.hpp"
#endif

namespace shell {

#ifdef _WIN32
RegistryKeyOpen registryKeyOpen = &RegOpenKeyExA;

std::optional<std::string> readRegistryText(RegistryRoot root, const std::string& keyName,
                                            const std::string& valueName) {
    const HKEY rootKey = root == RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : nullptr;
    HKEY key = nullptr;
    // Reading needs read access only; asking for more fails without administrator rights.
    if (registryKeyOpen(rootKey, keyName.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    char buffer[1024] = {};
    // Goes in as the buffer's capacity and comes back as the bytes of the value. A value longer
    // than 1024 bytes makes the query fail and counts as not found.
    DWORD size = sizeof buffer;
    DWORD type = 0;
    const LONG rc = RegQueryValueExA(key, valueName.c_str(), nullptr, &type,
                                     reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    // Only a text value can name a program to start.
    if (rc != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
    DWORD length = std::min<DWORD>(size, sizeof buffer);
    // The size usually includes the closing zero: "C:\A" arrives as 5 bytes and becomes 4
    // characters. A value stored without one keeps its full length.
    if (length > 0 && buffer[length - 1] == '\0') --length;
    return std::string(buffer, length);
}
#else
std::optional<std::string> readRegistryText(RegistryRoot, const std::string&, const std::string&) {
    return std::nullopt;
}
#endif

}  // namespace shell
