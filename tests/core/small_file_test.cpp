#include "core/small_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>

#include "hostile_files.hpp"
#include "qstring_printer.hpp"

namespace {

using core::SmallFileRead;
using Outcome = SmallFileRead::Outcome;
using testsupport::HostileFile;

constexpr qint64 kMax = 64;

// The lowest file handle the system would give next: a read that keeps a handle open
// moves it on.
int nextHandle() {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
    return fd;
}

class SmallFile : public ::testing::Test {
  protected:
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    void write(const char* name, const QByteArray& content) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QTemporaryDir dir;
};

TEST_F(SmallFile, ARegularFileUpToTheLimitIsReadWholeAndAnythingElseIsNot) {
    write("exact", QByteArray(kMax, 'a'));
    write("over", QByteArray(kMax + 1, 'b'));
    write("empty", QByteArray());
    ASSERT_TRUE(QFile::link(path("exact"), path("link")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    ASSERT_TRUE(QFile::link(path("nowhere"), path("dangling")));

    const struct {
        const char* name;
        Outcome outcome;
        QByteArray content;
        QString error;  // what a message says about it
    } cases[] = {
        {"exact", Outcome::Read, QByteArray(kMax, 'a'), {}},
        {"empty", Outcome::Read, QByteArray(), {}},
        {"link", Outcome::Read, QByteArray(kMax, 'a'), {}},
        {"over", Outcome::Unreadable, QByteArray(), "larger than 64 bytes"},
        {"folder", Outcome::Unreadable, QByteArray(), "not a regular file"},
        {"absent", Outcome::Missing, QByteArray(), "No such file or directory"},
        {"dangling", Outcome::Missing, QByteArray(), "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int handle = nextHandle();
        const SmallFileRead r = core::readSmallFile(path(c.name), kMax);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.content, c.content);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(nextHandle(), handle) << "the read kept a file handle open";
    }
}

TEST_F(SmallFile, AFifoADeviceOrAHugeFileIsRefusedAtOnce) {
    for (HostileFile kind : testsupport::kHostileFiles) {
        SCOPED_TRACE(testsupport::hostileFileName(kind));
        const QString name = path("hostile");
        ASSERT_TRUE(testsupport::makeHostileFile(name, kind, "start\n", "line\n"));
        testsupport::FifoRescue rescue(name);
        const SmallFileRead r = core::readSmallFile(name, kMax);
        EXPECT_EQ(r.outcome, Outcome::Unreadable);
        EXPECT_TRUE(r.content.isEmpty());
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_FALSE(rescue.fired()) << "the reader waited on the FIFO";
    }
}

// A FIFO can take a regular file's place between the look at it and the open: the open
// returns at once all the same, and what it opened is refused as no regular file, whether
// something writes into it or not.
TEST_F(SmallFile, AFifoPutInAfterTheLookIsOpenedWithoutWaitingAndRefused) {
    for (const char* written : {"", "start\n"}) {
        SCOPED_TRACE(written);
        const QString name = path("swapped");
        ASSERT_TRUE(testsupport::makeHostileFile(name, HostileFile::Fifo));
        testsupport::FifoRescue rescue(name);
        QFile file(name);
        QString error;
        ASSERT_TRUE(core::openForReading(file, error)) << error.toStdString();
        const int writer = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(writer, 0);
        ASSERT_EQ(::write(writer, written, std::strlen(written)),
                  static_cast<ssize_t>(std::strlen(written)));
        const SmallFileRead r = core::readOpenedFile(file, kMax);
        ::close(writer);
        EXPECT_EQ(r.outcome, Outcome::Unreadable);
        EXPECT_TRUE(r.content.isEmpty());
        EXPECT_EQ(r.error, "not a regular file");
        EXPECT_FALSE(rescue.fired()) << "the open waited on the FIFO";
    }
}

// A file the system will not open, though it looked readable, is refused with the system's
// reason, for the user to act on. The reason here is a process out of file handles: the
// one refusal the tests can bring about whoever runs them.
TEST_F(SmallFile, AnOpenTheSystemRefusesIsToldWithItsReason) {
    write("plain", "content");
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    const int next = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(next, 0);
    ::close(next);
    rlimit cramped = before;
    cramped.rlim_cur = static_cast<rlim_t>(next);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &cramped), 0);
    const SmallFileRead r = core::readSmallFile(path("plain"), kMax);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &before), 0);
    EXPECT_EQ(r.outcome, Outcome::Unreadable);
    EXPECT_TRUE(r.content.isEmpty());
    EXPECT_EQ(r.error, qt_error_string(EMFILE));
}

// A file that opens but whose read fails is refused too, with the system's reason, and not
// taken for an empty file. The process's own memory is such a file: it looks regular, it
// opens, and its first byte cannot be read.
TEST_F(SmallFile, AReadTheSystemRefusesAfterTheOpenIsToldWithItsReason) {
    const QString memory = QStringLiteral("/proc/self/mem");
    if (!QFileInfo(memory).isFile()) GTEST_SKIP() << "this system has no /proc/self/mem";
    const SmallFileRead r = core::readSmallFile(memory, kMax);
    EXPECT_EQ(r.outcome, Outcome::Unreadable);
    EXPECT_TRUE(r.content.isEmpty());
    EXPECT_EQ(r.error, qt_error_string(EIO));
}

// A file that looks smaller than it reads (the system's own files look empty; a file may
// also grow after the look) is judged by what the read brings: past the limit, it is
// refused as too large, not handed on cut short.
TEST_F(SmallFile, AFileThatReadsLongerThanItLookedIsRefusedAsTooLarge) {
    const QString maps = QStringLiteral("/proc/self/maps");
    if (!QFileInfo(maps).isFile()) GTEST_SKIP() << "this system has no /proc/self/maps";
    ASSERT_LE(QFileInfo(maps).size(), kMax) << "the file does not look small here";
    const SmallFileRead r = core::readSmallFile(maps, kMax);
    EXPECT_EQ(r.outcome, Outcome::Unreadable);
    EXPECT_TRUE(r.content.isEmpty());
    EXPECT_EQ(r.error, "larger than 64 bytes");
}

}  // namespace
