/*
 * Runs tables of sample paths through the helpers that complete a typed file name and take a
 * chosen file's folder, then has the whole-file writer fail in a temporary folder. The writer
 * returns an empty optional on success and the reason as text on failure.
 */
#include "core/file_dialogs.hpp"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

#include "file_size_limit.hpp"
#include "qstring_printer.hpp"

namespace {

// Only a dot in the last path part counts: "/logs.2012/run" still gains ".txt", while "/logs/run."
// gains just "txt" after its dot. An empty name stays empty.
TEST(FileDialogs, ANameTypedWithoutSuffixGetsTheFiltersOne) {
    const struct {
        const char* typed;
        const char* used;
    } cases[] = {
        {"/logs/run", "/logs/run.txt"},           {"/logs/run.", "/logs/run.txt"},
        {"/logs/run.txt", "/logs/run.txt"},       {"/logs/run.TXT", "/logs/run.TXT"},
        {"/logs/run.log", "/logs/run.log"},  // a suffix the user chose stays
        {"/logs.2012/run", "/logs.2012/run.txt"}, {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::withDefaultSuffix(QString::fromLatin1(c.typed), QStringLiteral("txt")),
                  QString::fromLatin1(c.used))
            << c.typed;
    }
}

// The folder recorded for the dialogs ends with one separator, the root's too.
TEST(FileDialogs, TheFolderOfAChosenFileEndsWithOneSeparator) {
    const struct {
        const char* chosen;
        const char* folder;
    } cases[] = {
        {"/logs/run.txt", "/logs/"},
        {"/logs/2012/run.txt", "/logs/2012/"},
        {"/run.txt", "/"},
    };
    for (const auto& c : cases) {
        // The table is written with forward slashes, so the expected folder is converted to the
        // platform's separators before comparing.
        EXPECT_EQ(core::folderOfPath(QString::fromLatin1(c.chosen)),
                  QDir::toNativeSeparators(QString::fromLatin1(c.folder)))
            << c.chosen;
    }
}

// A write that fails names what the system said, not that the write was cancelled, and
// leaves the old file whole.
TEST(FileDialogs, AFailedWriteNamesTheSystemsReasonAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    ASSERT_EQ(core::writeWholeFile(path, "old"), std::nullopt);

    std::optional<QString> failure;
    {
        // The 64 bytes written below overrun this limit of 16, which gives EFBIG. The block ends
        // the limit's lifetime before the file is read back.
        testsupport::FileSizeLimit limit(16);
        ASSERT_TRUE(limit.ok());
        failure = core::writeWholeFile(path, QByteArray(64, 'n'));
    }
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(*failure, QString::fromLocal8Bit(std::strerror(EFBIG)));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old"));
    // A failed write must not leave a partial or temporary file beside the old one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("log.txt")});
}

}  // namespace
