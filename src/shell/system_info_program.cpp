#include "shell/system_info_program.hpp"

#include <QFileInfo>
#include <QProcess>

namespace shell {

bool GetKeyValue(RegistryRoot KeyRoot, const QString& KeyName, const QString& SubKeyRef,
                 QString& KeyVal) {
    const std::optional<std::string> text = readRegistryText(
        KeyRoot, KeyName.toLocal8Bit().toStdString(), SubKeyRef.toLocal8Bit().toStdString());
    KeyVal = text ? QString::fromLocal8Bit(*text) : QString();
    return text.has_value();
}

SystemInfoPlatform systemInfoPlatform() {
    return {
        GetKeyValue,
        [](const QString& path) { return QFileInfo(path).isFile(); },
        [](const QString& program) { return QProcess::startDetached(program, {}); },
    };
}

}  // namespace shell
