/*
 * Supplies callbacks that read the registry, accept files but not directories, and launch programs
 * without awaiting their exit.
 */
#include "shell/system_info_platform.hpp"

#include <QFileInfo>
#include <QProcess>

namespace shell {

SystemInfoPlatform systemInfoPlatform() {
    return {
        GetKeyValue,
        [](const QString& path) { return QFileInfo(path).isFile(); },
        [](const QString& program) { return QProcess::startDetached(program, {}); },
    };
}

}  // namespace shell
