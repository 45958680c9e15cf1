#pragma once

#include <QString>
#include <functional>

#include "shell/registry_value.hpp"

namespace shell {

// Reads the string value `SubKeyRef` of the key `KeyName` into `KeyVal`
// (readRegistryText). True when the value was read. Only Windows has a registry:
// elsewhere no value is ever found.
bool GetKeyValue(RegistryRoot KeyRoot, const QString& KeyName, const QString& SubKeyRef,
                 QString& KeyVal);

// What the About box needs from the system to start its system information program;
// tests give their own.
struct SystemInfoPlatform {
    std::function<bool(RegistryRoot, const QString&, const QString&, QString&)> getKeyValue;
    std::function<bool(const QString&)> fileExists;
    // Starts a program in a normal, focused window; false when it could not be started.
    std::function<bool(const QString&)> startProgram;
};

SystemInfoPlatform systemInfoPlatform();

}  // namespace shell
