#include "core/loaded_reader_library.hpp"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <iterator>
#include <string>
#include <vector>

#include "qstring_printer.hpp"
#include "simboard/simulated_board.hpp"

namespace {

using core::LoadedReaderLibrary;
using reader::AnswerBuffer;
using reader::ReaderFunction;

const QString kCurrentLibrary = QStringLiteral(TQ_CABI_DIR "/libTQ73RN_sim.so");
const QString kOlderLibrary = QStringLiteral(TQ_CABI_DIR "/libTQ73RN_sim_rev4.so");

constexpr ReaderFunction kAllFunctions[] = {
    ReaderFunction::UsbConnect,
    ReaderFunction::UsbHandleCheck,
    ReaderFunction::KvCmd,
    ReaderFunction::Select,
    ReaderFunction::SendReceive,
    ReaderFunction::Echo,
    ReaderFunction::Idn,
    ReaderFunction::FieldOff,
    ReaderFunction::GetDllRev,
    ReaderFunction::ResetSpi,
    ReaderFunction::SendIrqPulse,
    ReaderFunction::SendNssPulse,
    ReaderFunction::PollingReading,
    ReaderFunction::GetMcuRev,
    ReaderFunction::GetInterfacePinState,
};

// The functions a library older than revision 5 lacks.
bool onlyInRevision5(ReaderFunction f) {
    return f == ReaderFunction::UsbConnect || f == ReaderFunction::SendNssPulse ||
           f == ReaderFunction::PollingReading;
}

struct Call {
    ReaderFunction function;
    const char* request;
};

// Every function, requests included, in an order a session would use them. Each call
// that changes the board (a new connection or a reset of the chip's interface starts the
// transceiver afresh, a field switched off ends the selected protocol's field) stands
// between a protocol's selection and an exchange that needs it, and the handle check
// too, which must change nothing: a function wired to another that answers alike would
// leave that exchange's answer changed.
constexpr Call kSession[] = {
    {ReaderFunction::GetDllRev, ""},
    {ReaderFunction::UsbConnect, ""},
    {ReaderFunction::GetMcuRev, ""},
    {ReaderFunction::Echo, ""},
    {ReaderFunction::Idn, ""},
    {ReaderFunction::Select, "010D"},
    {ReaderFunction::UsbHandleCheck, ""},
    {ReaderFunction::SendReceive, "260100"},
    {ReaderFunction::UsbConnect, ""},
    {ReaderFunction::SendReceive, "260100"},
    {ReaderFunction::Select, "010D"},
    {ReaderFunction::ResetSpi, ""},
    {ReaderFunction::SendReceive, "260100"},
    {ReaderFunction::Select, "010D"},
    {ReaderFunction::FieldOff, ""},
    {ReaderFunction::SendReceive, "260100"},
    {ReaderFunction::Select, "010D"},
    {ReaderFunction::SendIrqPulse, ""},
    {ReaderFunction::SendNssPulse, ""},
    {ReaderFunction::PollingReading, ""},
    {ReaderFunction::GetInterfacePinState, ""},
    {ReaderFunction::SendReceive, "260100"},
    {ReaderFunction::KvCmd, "0100"},
    {ReaderFunction::KvCmd, "0155"},
    {ReaderFunction::KvCmd, "010803620100"},
    {ReaderFunction::KvCmd, "01FF"},
};

TEST(LoadedReaderLibrary, EveryFunctionAnswersAsTheBoardItWraps) {
    LoadedReaderLibrary loaded(kCurrentLibrary);
    ASSERT_TRUE(loaded.isLoaded()) << loaded.errorString().toStdString();
    for (ReaderFunction f : kAllFunctions) {
        EXPECT_TRUE(loaded.provides(f)) << reader::exportedName(f);
    }

    // The same session on a board in this process must give the same statuses and
    // answers: the loader passes requests and answers through unchanged, and what the
    // board leaves unwritten of the caller's area (blanks here) stays as the caller left
    // it, since the program reads places past the answer's end.
    simboard::SimulatedBoard direct;
    for (const Call& c : kSession) {
        AnswerBuffer viaLibrary = AnswerBuffer::blanks();
        AnswerBuffer viaBoard = AnswerBuffer::blanks();
        const auto statusLibrary = loaded.call(c.function, c.request, viaLibrary);
        const auto statusBoard = direct.call(c.function, c.request, viaBoard);
        const std::string what = std::string(reader::exportedName(c.function)) + " " + c.request;
        EXPECT_EQ(statusLibrary, statusBoard) << what;
        EXPECT_EQ(viaLibrary.hasNul(), viaBoard.hasNul()) << what;
        EXPECT_EQ(viaLibrary.text(), viaBoard.text()) << what;
        EXPECT_EQ(std::string(viaLibrary.data(), AnswerBuffer::kSize),
                  std::string(viaBoard.data(), AnswerBuffer::kSize))
            << what;
    }

    // A few answers the program relies on whatever the board's configuration.
    AnswerBuffer a;
    EXPECT_EQ(loaded.echo(a), reader::kStatusOk);
    EXPECT_EQ(a.text().substr(0, 4), "5500");
    a.fillZero();
    EXPECT_EQ(loaded.getDllRev(a), reader::kStatusOk);
    EXPECT_NE(a.text().find('.'), std::string::npos) << a.text();
}

// Whatever a library writes, the caller's area holds its first 256 characters as written:
// an answer longer than the area is cut at its end, a NUL as its last character stays.
TEST(LoadedReaderLibrary, TheCallerGetsTheFirst256CharactersTheLibraryWrote) {
    LoadedReaderLibrary loaded(QStringLiteral(TQ_LONG_ANSWER_LIBRARY));
    ASSERT_TRUE(loaded.isLoaded()) << loaded.errorString().toStdString();
    const struct {
        ReaderFunction function;
        std::string area;
    } cases[] = {
        {ReaderFunction::Echo, std::string(AnswerBuffer::kSize, 'E')},
        {ReaderFunction::Idn, std::string(AnswerBuffer::kSize - 1, 'I') + '\0'},
        {ReaderFunction::FieldOff, std::string(AnswerBuffer::kSize, 'F')},
    };
    for (const auto& c : cases) {
        AnswerBuffer a = AnswerBuffer::blanks();
        EXPECT_EQ(loaded.call(c.function, "", a), reader::kStatusOk);
        EXPECT_EQ(std::string(a.data(), AnswerBuffer::kSize), c.area)
            << reader::exportedName(c.function);
    }
}

// A library in C reads a request up to its NUL: whatever its length, the request it is
// handed ends there, and the library reads nothing beyond it.
TEST(LoadedReaderLibrary, ARequestOfAnyLengthReachesTheLibraryEndedByItsNul) {
    LoadedReaderLibrary loaded(QStringLiteral(TQ_LONG_ANSWER_LIBRARY));
    ASSERT_TRUE(loaded.isLoaded()) << loaded.errorString().toStdString();
    for (const std::size_t length : {0, 1, 255, 4095, 4096, 4097, 9000}) {
        AnswerBuffer a = AnswerBuffer::blanks();
        EXPECT_EQ(loaded.call(ReaderFunction::KvCmd, std::string(length, '0'), a),
                  reader::kStatusOk);
        EXPECT_EQ(a.text(), std::to_string(length)) << "a request of " << length;
    }
}

TEST(LoadedReaderLibrary, AnOlderLibraryLacksTheRevision5FunctionsAndSaysSo) {
    LoadedReaderLibrary loaded(kOlderLibrary);
    ASSERT_TRUE(loaded.isLoaded()) << loaded.errorString().toStdString();
    for (ReaderFunction f : kAllFunctions) {
        EXPECT_EQ(loaded.provides(f), !onlyInRevision5(f)) << reader::exportedName(f);
    }

    // A missing function answers the defined status and leaves the caller's buffer.
    for (ReaderFunction f : kAllFunctions) {
        if (!onlyInRevision5(f)) continue;
        AnswerBuffer a = AnswerBuffer::blanks();
        EXPECT_EQ(loaded.call(f, "", a), reader::kStatusMissingFunction) << reader::exportedName(f);
        EXPECT_FALSE(a.hasNul());
        EXPECT_EQ(a.text(), std::string(AnswerBuffer::kSize, ' '));
    }

    AnswerBuffer rev;
    ASSERT_EQ(loaded.getDllRev(rev), reader::kStatusOk);
    // The program takes the first three characters without the dot as the revision.
    std::string number = rev.text().substr(0, 3);
    std::erase(number, '.');
    EXPECT_LT(std::stoi(number), 5) << rev.text();

    AnswerBuffer echo;
    EXPECT_EQ(loaded.echo(echo), reader::kStatusOk);
    EXPECT_EQ(echo.text().substr(0, 4), "5500");
}

TEST(LoadedReaderLibrary, AFileThatIsNoLibraryAnswersEveryCallAsMissing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("libTQ73RN.so"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a library");
    f.close();

    LoadedReaderLibrary loaded(path);
    EXPECT_FALSE(loaded.isLoaded());
    for (ReaderFunction fn : kAllFunctions) {
        AnswerBuffer a = AnswerBuffer::blanks();
        EXPECT_EQ(loaded.call(fn, "0100", a), reader::kStatusMissingFunction);
        EXPECT_FALSE(a.hasNul());
    }
}

TEST(LoadedReaderLibrary, TheLibraryIsFoundBesideTheProgramOnly) {
    QTemporaryDir programFolder;
    EXPECT_TRUE(LoadedReaderLibrary::libraryFileBeside(programFolder.path()).isEmpty());

    const QString placed = programFolder.filePath(QStringLiteral("libTQ73RN.so"));
    ASSERT_TRUE(QFile::copy(kCurrentLibrary, placed));
    const QString found = LoadedReaderLibrary::libraryFileBeside(programFolder.path());
    EXPECT_EQ(found, placed);

    LoadedReaderLibrary loaded(found);
    ASSERT_TRUE(loaded.isLoaded()) << loaded.errorString().toStdString();
    AnswerBuffer a;
    EXPECT_EQ(loaded.echo(a), reader::kStatusOk);
    EXPECT_EQ(a.text().substr(0, 4), "5500");
}

// The library copied into `folder`, with `ini` (if any) as the board file beside it; its
// path.
QString libraryWithIni(const QTemporaryDir& folder, const char* ini) {
    const QString placed = folder.filePath(QStringLiteral("libTQ73RN.so"));
    if (!QFile::copy(kCurrentLibrary, placed)) return {};
    if (!ini) return placed;
    QFile file(folder.filePath(QStringLiteral("simulated-board.ini")));
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(ini);
    return placed;
}

// The library reads the board description that stands beside its own file, wherever the
// program loads it from, and no other: not the one in the current folder, whether or not
// one stands beside the library.
TEST(LoadedReaderLibrary, TheLibraryAnswersFromTheBoardIniBesideItAlone) {
    QTemporaryDir current;
    ASSERT_TRUE(current.isValid());
    QFile elsewhere(current.filePath(QStringLiteral("simulated-board.ini")));
    ASSERT_TRUE(elsewhere.open(QIODevice::WriteOnly));
    elsewhere.write("[board]\nidentity=TQ73RN-CURRENT-3X\nemptyAntenna=true\n");
    elsewhere.close();
    struct CurrentFolder {
        QString before = QDir::currentPath();
        ~CurrentFolder() { QDir::setCurrent(before); }
    } restored;
    ASSERT_TRUE(QDir::setCurrent(current.path()));

    struct Case {
        const char* iniBeside;  // nothing: no file beside the library
        const char* identity;
        // The answer to an inventory that the default antenna's ISO15693 tag answers.
        const char* inventory;
    };
    const Case cases[] = {
        {"[board]\nidentity=TQ73RN-BESIDE-7Q\nemptyAntenna=true\n", "TQ73RN-BESIDE-7Q", "8700"},
        // The simulated board's own identity and antenna.
        {nullptr, "TQ73RN-SIM-2A", "80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identity);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString placed = libraryWithIni(folder, c.iniBeside);
        ASSERT_FALSE(placed.isEmpty());

        LoadedReaderLibrary loaded(placed);
        ASSERT_TRUE(loaded.isLoaded()) << loaded.errorString().toStdString();
        AnswerBuffer idn;
        ASSERT_EQ(loaded.idn(idn), reader::kStatusOk);
        const std::string identity = QByteArray(c.identity).toHex().toUpper().toStdString();
        EXPECT_NE(idn.text().find(identity), std::string::npos) << idn.text();

        // The antenna is the file's too.
        AnswerBuffer a;
        ASSERT_EQ(loaded.call(ReaderFunction::Select, "010D", a), reader::kStatusOk);
        ASSERT_EQ(a.text().substr(0, 4), "0000");
        a.fillZero();
        ASSERT_EQ(loaded.call(ReaderFunction::SendReceive, "260100", a), reader::kStatusOk);
        EXPECT_EQ(a.text().substr(0, std::string(c.inventory).size()), c.inventory) << a.text();
    }
}

// Unplugged, the board fails its calls, and every function of the library passes on the
// failure it was given.
TEST(LoadedReaderLibrary, AnUnpluggedBoardFailsEveryCallAsTheBoardItWraps) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString placed = libraryWithIni(folder, "[board]\nplugged=false\n");
    ASSERT_FALSE(placed.isEmpty());
    LoadedReaderLibrary loaded(placed);
    ASSERT_TRUE(loaded.isLoaded()) << loaded.errorString().toStdString();
    simboard::SimulatedBoard direct;
    direct.unplug();
    for (const Call& c : kSession) {
        AnswerBuffer viaLibrary = AnswerBuffer::blanks();
        AnswerBuffer viaBoard = AnswerBuffer::blanks();
        EXPECT_EQ(loaded.call(c.function, c.request, viaLibrary),
                  direct.call(c.function, c.request, viaBoard))
            << reader::exportedName(c.function) << " " << c.request;
    }
    AnswerBuffer a;
    EXPECT_EQ(loaded.call(ReaderFunction::FieldOff, "", a), reader::kStatusUnreachable);
}

}  // namespace
