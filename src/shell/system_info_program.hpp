#pragma once

#include <string>

#include "shell/registry_value.hpp"

// Plain C++ without the toolkit, as registry_value.hpp: the Windows test programs build it
// and read the registry through it as the About box does.
namespace shell {

// Reads the string value `SubKeyRef` of the key `KeyName` into `KeyVal`
// (readRegistryText): the key's path under the root first, then the value's name in it.
// True when the value was read; otherwise `KeyVal` is emptied. Only Windows has a
// registry: elsewhere no value is ever found.
bool GetKeyValue(RegistryRoot KeyRoot, const std::string& KeyName, const std::string& SubKeyRef,
                 std::string& KeyVal);

}  // namespace shell
