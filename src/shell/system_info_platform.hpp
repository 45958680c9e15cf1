#pragma once

#include <QString>
#include <functional>
#include <string>

#include "shell/system_info_program.hpp"

namespace shell {

// What the About box needs from the system to start its system information program;
// tests give their own.
struct SystemInfoPlatform {
    // GetKeyValue's shape: the root, the key's path, the value's name, the text read (in
    // the system's single-byte code page).
    std::function<bool(RegistryRoot, const std::string&, const std::string&, std::string&)>
        getKeyValue;
    std::function<bool(const QString&)> fileExists;
    // Starts a program in a normal, focused window; false when it could not be started.
    std::function<bool(const QString&)> startProgram;
};

SystemInfoPlatform systemInfoPlatform();

}  // namespace shell
