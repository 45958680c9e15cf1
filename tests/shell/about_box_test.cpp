/*
 * Tests how the About box finds and starts the system information program, and what it tells the
 * user when it cannot. The box reaches the registry, the files and program starts through the
 * three functions of a SystemInfoPlatform. The table test puts FakeSystem behind them, so that
 * each case chooses their answers and the starts are recorded. The second test clicks through a
 * box opened by the window registry, and the last one, built outside Windows only, calls the
 * system's real functions directly.
 */
#include "shell/about_box.hpp"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <map>
#include <set>
#include <string>

#include "shell/system_info_platform.hpp"
#include "test_context.hpp"

using namespace shell;
using namespace core;

namespace {

// A system with the given registry values and files, recording what it was asked.
struct FakeSystem {
    std::map<QString, QString> values;  // "key|value name" -> text
    std::set<QString> files;
    bool startWorks = true;
    QStringList started;
    QStringList checkedFiles;

    // The three functions capture this, so the FakeSystem must stay in place and outlive any box
    // that holds the platform.
    SystemInfoPlatform platform() {
        return {
            [this](RegistryRoot root, const std::string& key, const std::string& name,
                   std::string& out) {
                EXPECT_EQ(root, RegistryRoot::LocalMachine);
                auto it = values.find(QString::fromStdString(key + '|' + name));
                // A missing value empties out as well as returning false, the same behaviour the
                // last test expects of the real function.
                out = it == values.end() ? std::string() : it->second.toStdString();
                return it != values.end();
            },
            [this](const QString& path) {
                checkedFiles << path;
                return files.count(path) != 0;
            },
            [this](const QString& program) {
                // The attempt is recorded before its result is given, so a program that fails to
                // start still appears in started.
                started << program;
                return startWorks;
            },
        };
    }
};

const QString kFirstKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO|PATH");
// This value names a folder, not a program: C:\tools leads to a start of C:\tools\MSINFO32.EXE,
// and only if that file exists.
const QString kSecondKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location|MSINFO");

TEST(AboutBox, SystemInformationProgram) {
    struct Case {
        const char* name;
        std::map<QString, QString> values;
        std::set<QString> files;
        bool startWorks;
        QStringList started;
        bool message;
    };
    // The first case also holds the second value, to show that the first one wins. The last case
    // has the file but no registry value, to show that the file alone is not enough.
    const Case cases[] = {
        // The first value is started as it stands, without looking for the file.
        {"first value",
         {{kFirstKey, "C:\\info\\sys.exe"}, {kSecondKey, "C:\\other"}},
         {},
         true,
         {"C:\\info\\sys.exe"},
         false},
        {"first value fails to start",
         {{kFirstKey, "C:\\info\\sys.exe"}},
         {},
         false,
         {"C:\\info\\sys.exe"},
         true},
        {"second value",
         {{kSecondKey, "C:\\tools"}},
         {"C:\\tools\\MSINFO32.EXE"},
         true,
         {"C:\\tools\\MSINFO32.EXE"},
         false},
        {"second value without the file", {{kSecondKey, "C:\\tools"}}, {}, true, {}, true},
        {"neither value", {}, {"C:\\tools\\MSINFO32.EXE"}, true, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh context for each case keeps the messages of one case out of the count of the
        // next.
        testsupport::TestContext t;
        FakeSystem system{c.values, c.files, c.startWorks, {}, {}};
        // Declared after system, the box is destroyed before the object its functions point into.
        AboutBox box(*t.ctx, system.platform());
        // The message comes up during StartSysInfo, so it has to be expected before the call.
        if (c.message) t.ui.expectMessage();
        box.StartSysInfo();
        EXPECT_EQ(system.started, c.started);
        // This stops the test on a wrong count, since messages()[0] is read next; for the cases
        // without a message it proves that none appeared.
        ASSERT_EQ(t.ui.messages().size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(t.ui.messages()[0].text,
                      QStringLiteral("System Information are not available now"));
            EXPECT_EQ(t.ui.messages()[0].title, QStringLiteral("TQ73RN_Development_Software"));
            EXPECT_EQ(t.ui.messages()[0].icon, core::MsgIcon::None);
            EXPECT_EQ(t.ui.messages()[0].buttons, core::MsgButtons::Ok);
        }
    }
}

// Here there is no registry: the button always ends in the message.
TEST(AboutBox, WithoutRegistryTheButtonShowsTheMessage) {
    testsupport::TestContext t;
    // The factory passes no platform, so this box runs without a FakeSystem.
    t.ctx->windows().registerFactory(core::WindowKind::About,
                                     [](core::AppContext& c) { return new AboutBox(c); });
    core::ToolWindow* w = t.ctx->windows().show(core::WindowKind::About);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("About TQ73RN_Development_Software"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblTitle"))->text(),
              QStringLiteral("SOFTWARE FOR DEMO-TQ73RN-A DEMO-TQ73RN-B"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblVersion"))->text(),
              QStringLiteral("VERSION 1.3"));
    auto* sysInfo = w->findChild<QPushButton*>(QStringLiteral("cmdSysInfo"));
    EXPECT_EQ(sysInfo->text(), QStringLiteral("&Infos système..."));
    EXPECT_EQ(sysInfo->toolTip(), QStringLiteral("Check your computer system"));

    t.ui.expectMessage();
    sysInfo->click();
    ASSERT_EQ(t.ui.messages().size(), 1u);
    EXPECT_EQ(t.ui.messages()[0].text, QStringLiteral("System Information are not available now"));
    EXPECT_EQ(t.ctx->windows().find(core::WindowKind::About), w);  // the box stays open

    // OK takes the box out of the window registry, so w is not used after this click.
    w->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    EXPECT_EQ(t.ctx->windows().find(core::WindowKind::About), nullptr);
}

#ifndef _WIN32
// The About box trusts what the system's own calls say; the message it owes the user
// when the program is missing rests on them saying so.
TEST(AboutBox, TheSystemsOwnCallsSayWhetherTheyWorked) {
    const SystemInfoPlatform system = systemInfoPlatform();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    // Opening for writing creates an empty file without execute permission. It therefore passes
    // the file check but cannot be started.
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString missing = dir.filePath(QStringLiteral("nothing-here"));

    EXPECT_TRUE(system.fileExists(text));
    EXPECT_FALSE(system.fileExists(dir.path())) << "a folder is no program file";
    EXPECT_FALSE(system.fileExists(missing));

    EXPECT_FALSE(system.startProgram(missing));
    EXPECT_FALSE(system.startProgram(text)) << "a file that is no program";
    // The true command does nothing and ends at once, which makes it a harmless program to start.
    // The search path is used because its folder differs between systems.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("true"));
    ASSERT_FALSE(program.isEmpty());
    EXPECT_TRUE(system.startProgram(program));

    // Only Windows has a registry: elsewhere nothing is read, and nothing stale stays.
    std::string value = "stale";
    EXPECT_FALSE(system.getKeyValue(RegistryRoot::LocalMachine, "SOFTWARE", "PATH", value));
    EXPECT_TRUE(value.empty());
}
#endif

}  // namespace
