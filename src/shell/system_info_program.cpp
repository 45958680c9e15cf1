/*
 * Splits the optional from readRegistryText into flag and text.
 */
#include "shell/system_info_program.hpp"

#include <optional>

namespace shell {

bool GetKeyValue(RegistryRoot KeyRoot, const std::string& KeyName, const std::string& SubKeyRef,
                 std::string& KeyVal) {
    const std::optional<std::string> text = readRegistryText(KeyRoot, KeyName, SubKeyRef);
    KeyVal = text.value_or(std::string());
    // Only this flag tells failure: KeyVal is also empty after reading an empty text.
    return text.has_value();
}

}  // namespace shell
