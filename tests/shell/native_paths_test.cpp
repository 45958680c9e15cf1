#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "core/native_path.hpp"
#include "core/product_catalogue.hpp"
#include "core/settings_file.hpp"
#include "core/tool_window.hpp"
#include "fake_time.hpp"
#include "program.hpp"
#include "qstring_printer.hpp"
#include "reader/library_file.hpp"
#include "scratch_config_folder.hpp"
#include "scripted_ui.hpp"

namespace {

// A path as Windows writes it, made here rather than by the program.
QString backslashed(QString path) { return path.replace(QLatin1Char('/'), QLatin1Char('\\')); }

// The whole program, started in a folder of its own beside a reader library file that does
// not load (the first path it tells), after its start-up detection.
class StartedProgram {
  public:
    StartedProgram() {
        const QString products = QLatin1String(core::kProductsFileName);
        EXPECT_TRUE(QFile::copy(QDir(QCoreApplication::applicationDirPath()).filePath(products),
                                path(products)));
        QFile library(path(QLatin1String(reader::libraryFileName())));
        EXPECT_TRUE(library.open(QIODevice::WriteOnly));
        library.write("not a library\n");
        library.close();
        ui.expectMessage();
        program.emplace(folder.path(), ui, clock, timing, simboard::Pace::None);
        program->start();
        timing.advance(2000);
        timing.advance(3000);
    }

    QString path(const QString& name) const { return folder.filePath(name); }
    QString lastMessage() const {
        return ui.messages().empty() ? QString() : ui.messages().back().text;
    }

    // The script window's buttons, as the user clicks them.
    void typeScript(const QString& text) {
        control<QPlainTextEdit>("rtfScriptLoadFileEdit")->setPlainText(text);
    }
    void click(const char* button) { control<QAbstractButton>(button)->click(); }
    void loadScript(const QString& file) {
        ui.expectOpenDialog(core::FileDialogResult{file, QFileInfo(file).fileName()});
        click("cmdScriptLoad");
    }
    void saveScript(const QString& file) {
        ui.expectSaveDialog(core::FileDialogResult{file, QFileInfo(file).fileName()});
        click("cmdScriptSave");
    }
    void saveScriptLog(const QString& file) {
        ui.expectSaveDialog(core::FileDialogResult{file, QFileInfo(file).fileName()});
        click("cmdSaveScriptLog");
    }

    const testsupport::ScratchConfigFolder config;
    QTemporaryDir folder;
    testsupport::ScriptedUi ui;
    testsupport::FixedClock clock;
    testsupport::FakeTiming timing;
    std::optional<Program> program;

  private:
    template <class T>
    T* control(const char* name) {
        core::ToolWindow* w = program->context().windows().show(core::WindowKind::Script);
        T* c = w ? w->findChild<T*>(QLatin1String(name)) : nullptr;
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
};

// Every path the program tells the user, or records for him, is in his system's own form.
// The toolkit hands paths over with "/", the form of the system the tests run on, where a
// path that skipped core::nativePath looks right: so each is made to happen with the
// Windows form, where it must show with backslashes only.
TEST(NativePaths, EveryPathToldOrRecordedIsInTheSystemsOwnForm) {
    struct Shown {
        QString text;  // the message, or what the settings file records
        QString path;  // as the toolkit gave it
    };
    const struct {
        const char* what;
        std::function<Shown(StartedProgram&)> happen;
    } cases[] = {
        {"the reader library not loaded",
         [](StartedProgram& p) {
             return Shown{p.ui.messages().empty() ? QString() : p.ui.messages().front().text,
                          p.path(QLatin1String(reader::libraryFileName()))};
         }},
        {"the settings file not written",
         [](StartedProgram& p) {
             // A folder stands where the file goes: the folder of a saved script is kept
             // for the next start in vain.
             const QString settings = core::usageFilePath(p.folder.path());
             EXPECT_TRUE(QDir().mkpath(settings));
             EXPECT_TRUE(QDir().mkpath(p.path(QStringLiteral("elsewhere"))));
             p.typeScript(QStringLiteral("REM, x"));
             p.ui.expectMessage();
             p.saveScript(p.path(QStringLiteral("elsewhere/s.txt")));
             return Shown{p.lastMessage(), settings};
         }},
        {"a log not saved",
         [](StartedProgram& p) {
             p.typeScript(QStringLiteral("REM, x"));
             p.click("cmdLaunchScript");
             const QString log = p.path(QStringLiteral("no such folder/log.txt"));
             p.ui.expectMessage();
             p.saveScriptLog(log);
             return Shown{p.lastMessage(), log};
         }},
        {"a script not loaded",
         [](StartedProgram& p) {
             const QString script = p.path(QStringLiteral("no such script.txt"));
             p.ui.expectMessage();
             p.loadScript(script);
             return Shown{p.lastMessage(), script};
         }},
        {"a script not saved",
         [](StartedProgram& p) {
             const QString script = p.path(QStringLiteral("no such folder/s.txt"));
             p.typeScript(QStringLiteral("REM, x"));
             p.ui.expectMessage();
             p.saveScript(script);
             return Shown{p.lastMessage(), script};
         }},
        {"the folder recorded after a file dialog",
         [](StartedProgram& p) {
             const QString scripts = p.path(QStringLiteral("scripts"));
             EXPECT_TRUE(QDir().mkpath(scripts));
             p.typeScript(QStringLiteral("REM, x"));
             p.saveScript(scripts + QStringLiteral("/s.txt"));
             const auto record = core::readUsageFile(p.folder.path());
             return Shown{record ? record->folder : QString(), scripts};
         }},
    };
    const core::PathFormScope windows(core::PathForm::Backslashes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartedProgram p;
        const Shown shown = c.happen(p);
        ASSERT_TRUE(shown.path.contains(QLatin1Char('/'))) << "a path with nothing to turn";
        EXPECT_TRUE(shown.text.contains(backslashed(shown.path))) << shown.text.toStdString();
        EXPECT_FALSE(shown.text.contains(QLatin1Char('/'))) << shown.text.toStdString();
        EXPECT_TRUE(p.ui.allRepliesUsed()) << "a message expected was not told";
    }
}

}  // namespace
