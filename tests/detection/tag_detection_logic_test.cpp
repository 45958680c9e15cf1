/*
 * Checks the part of the tag detection that works without a window: the hex frames, the wake-up
 * flags, the rule that turns probe counts into a caption and a verdict, and the calibration's
 * search. Plain functions are called with tables of inputs and expected texts. The Calibration
 * tests drive detection::calibrate through Bench, whose hooks stand in for the detector, the event
 * pump and the display and record what they are given. A full run makes two checks at the ends of
 * the range, then six halving steps.
 */
#include "detection/tag_detection_logic.hpp"

#include <gtest/gtest.h>

#include <QStringList>
#include <cstring>

#include "detection/calibration.hpp"

namespace {

using detection::CalibrationResult;
using End = detection::CalibrationResult::End;
using Counts = std::array<std::optional<int>, detection::kProtocolCount>;

// The second byte of a frame counts the bytes after it: 0E is 14 here, and 04 and 03 in the two
// register requests at the end. A frame of another length needs another count.
TEST(TagDetectionLogic, IdleFramesAndRegisterRequests) {
    const detection::IdleParameters design;
    EXPECT_EQ(detection::detectionIdleFrame(design, true, 0x00, 0xFF),
              "070E0B21007901180020606000FF3F01");
    // Three bytes differ from the frame above: the boolean turns 0B into 0A, and 98 and A8 replace
    // 00 and FF. The literal is split inside the byte 98.
    EXPECT_EQ(detection::detectionIdleFrame(design, false, 0x98, 0xA8),
              "070E0A2100790118002060609"
              "8A83F01");
    // The five parameters do not sit side by side: 07, FE and 00 go before the two DAC bytes, 10
    // and FF after them. The values all differ, so a swapped order would show.
    EXPECT_EQ(detection::detectionIdleFrame({0x07, 0xFE, 0x00, 0x10, 0xFF}, true, 1, 2),
              "070E0B210079011800"
              "07FE00"
              "0102"
              "10FF");
    const struct {
        std::uint8_t index;
        // This works out as the index times four with the low byte kept: 0x20 gives 80, 0x3F gives
        // FC, and 0xFF gives 0x3FC, hence FC again.
        const char* dacDataH;
    } indexes[] = {{0x00, "00"}, {0x01, "04"}, {0x20, "80"}, {0x3F, "FC"}, {0xFF, "FC"}};
    for (const auto& c : indexes) {
        EXPECT_EQ(detection::calibrationIdleFrame(design, c.index),
                  std::string("070E03A100F8011800206060"
                              "00") +
                      c.dacDataH + "3F01")
            << int(c.index);
    }
    EXPECT_EQ(detection::preIdleRegisterWrite(), "090460011800");
    EXPECT_EQ(detection::wakeUpRegisterRead(), "0803620100");
}

TEST(TagDetectionLogic, WakeUpFlagsAreTheAnswersFirstDataByte) {
    // The flags are the two characters from offset 4, so 000102 gives 02. A shorter answer gives
    // what is left there: 00010 yields a single 0, and the four characters of 8200 yield nothing.
    EXPECT_EQ(detection::wakeUpFlags("000102"), "02");
    EXPECT_EQ(detection::wakeUpFlags("0001"), "");
    EXPECT_EQ(detection::wakeUpFlags("00010"), "0");
    EXPECT_EQ(detection::wakeUpFlags("8200"), "");
}

// The 18th character decides; a shorter text never forces the read, so the three lengths
// around it and a "0" beside the deciding place pin the rule.
TEST(TagDetectionLogic, TheEighteenthCharacterForcesTheRegisterRead) {
    const struct {
        const char* idn;
        bool forced;
    } cases[] = {
        {"", false},
        {"0", false},
        {"IDN = TQ73RN-SIM-", false},    // 17 characters
        {"IDN = TQ73RN-SIM0", false},    // 17 characters, "0" last
        {"IDN = TQ73RN-SIM-0", true},    // 18 characters, "0" last
        {"IDN = TQ73RN-SIM-2", false},   // 18 characters, not "0"
        {"IDN = TQ73RN-SIM-0A", true},   // 19 characters
        {"IDN = TQ73RN-SIM-2A", false},  // 19 characters
        {"IDN = TQ73RN-SIM-20", false},  // "0" one place too late
        {"IDN = TQ73RN-SIM02A", false},  // "0" one place too early
        {"IDN = TQ73RN-SIM-O1", false},  // the letter O is no "0"
        {"IDN = TQ73RN-SIM-000000", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(detection::readRegisterForced(QString::fromLatin1(c.idn)), c.forced)
            << '"' << c.idn << "\" (" << std::strlen(c.idn) << " characters)";
    }
}

// Which probe counts are a tag and what each adds to the result caption, at the edges of
// every protocol's rule: exactly 1 for the one-tag probes, any count above 0 for the
// memory tags.
TEST(TagDetectionLogic, HitsAndTheirCaptionTextsPerProtocol) {
    using namespace detection;
    // The hit texts end in a space, except FELICA's, so several can be joined without a separator.
    // ISO14443-B and the memory tags share one wording and differ only in the counts that make a
    // hit.
    const struct {
        int protocol;
        int count;
        const char* text;  // empty: no hit
    } cases[] = {
        {Iso15693, 0, ""},
        {Iso15693, 1, "1 ISO15693 "},
        {Iso15693, 2, ""},
        {Iso15693, 99, ""},
        {Iso14443A, 0, ""},
        {Iso14443A, 1, "1 ISO14443-A "},
        {Iso14443A, 2, ""},
        {Iso14443B, 0, ""},
        {Iso14443B, 1, "1 ISO14443-B "},
        {Iso14443B, 2, ""},
        {Sola, -1, ""},
        {Sola, 0, ""},
        {Sola, 1, "1 ISO14443-B "},
        {Sola, 2, "2 ISO14443-B "},
        {Sola, 15, "15 ISO14443-B "},
        {Felica, 0, ""},
        {Felica, 1, "1 FELICA"},
        {Felica, 2, ""},
        {-1, 1, ""},
        {kProtocolCount, 1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hitText(c.protocol, c.count), QString::fromLatin1(c.text))
            << c.protocol << " count " << c.count;
        if (c.protocol >= 0 && c.protocol < kProtocolCount) {
            EXPECT_EQ(isHit(c.protocol, c.count), *c.text != '\0')
                << c.protocol << " count " << c.count;
        }
    }
    // Listed in protocol order. The loop below indexes this list up to kProtocolCount, so a
    // further protocol needs its caption here too.
    const char* captions[] = {"iso15693", "iso14443-A", "iso14443-B", "iso14443-B (SOLAxx)",
                              "iso18092"};
    for (int p = 0; p < kProtocolCount; ++p) {
        EXPECT_EQ(protocolCaption(p), QString::fromLatin1(captions[p])) << p;
    }
    EXPECT_EQ(protocolCaption(-1), QString());
    EXPECT_EQ(protocolCaption(kProtocolCount), QString());
}

TEST(TagDetectionLogic, PassVerdicts) {
    const Counts none{};
    const Counts allFound{1, 1, 1, 1, 1};
    // 99 is not the single tag that ISO15693 requires and 0 is no answer, so the caption starts
    // with the third count: 1, then 2, then 1.
    const Counts mixed{99, 0, 1, 2, 1};
    const Counts nothing{0, 0, 0, 0, 0};
    const struct {
        const char* what;
        const char* flags;
        // With 0 ticked boxes the flags alone decide: 02 is a tag, and the caption stays empty
        // even when the counts hold hits.
        int ticked;
        Counts counts;
        const char* caption;
        bool found;
    } cases[] = {
        {"tag, every protocol answers", "02", 5, allFound,
         "1 ISO15693 1 ISO14443-A 1 ISO14443-B 1 ISO14443-B 1 FELICA", true},
        {"CRC failure is no tag; REQB and two slots", "02", 5, mixed,
         "1 ISO14443-B 2 ISO14443-B 1 FELICA", true},
        {"tag, nobody answers", "02", 5, nothing, "", false},
        {"only ISO15693 probed, CRC failure", "02", 1, Counts{99, {}, {}, {}, {}}, "", false},
        {"no box ticked: the wake-up is the tag", "02", 0, none, "", true},
        {"no box at start, boxes ticked since", "02", 0, allFound, "", true},
        {"time-out", "01", 5, none, "", false},
        {"time-out, no box ticked", "01", 0, none, "", false},
        {"failed exchange", "", 0, none, "", false},
        {"no reason", "00", 5, none, "", false},
    };
    for (const auto& c : cases) {
        const auto v = detection::tagDetectionVerdict(c.flags, c.ticked, c.counts);
        EXPECT_EQ(v.caption, c.caption) << c.what;
        EXPECT_EQ(v.found, c.found) << c.what;
    }
}

// A detector that sees the tag up to DAC index `threshold`, and the calibration's log.
struct Bench {
    // The highest index at which the tag is seen: -1 makes even index 0 answer 01, and 0xFF makes
    // each index answer 02.
    int threshold = 40;
    int failAtMeasure = -1;  // that measure answers with no flags (an error answer)
    int measures = 0;
    std::vector<std::uint8_t> measured;  // the DAC index of each measure, in order
    int pumps = 0;
    int endAtPump = -1;
    QStringList lines;
    QStringList stepFlags;
    bool cleared = false;

    CalibrationResult run() {
        detection::CalibrationHooks h;
        h.measure = [this](std::uint8_t index) {
            // n counts from 0, so failAtMeasure 0 hits the check at index 0x00 and 4 hits the
            // third search step. A failing measure is still counted and recorded.
            const int n = measures++;
            measured.push_back(index);
            if (n == failAtMeasure) return QString();
            return QString::fromLatin1(index <= threshold ? "02" : "01");
        };
        h.pump = [this](int passes) {
            pumps += passes;
            return pumps >= endAtPump && endAtPump >= 0;
        };
        h.progress = [this](const QString& l) { lines << l; };
        h.showStepFlags = [this](const QString& f) { stepFlags << f; };
        h.clearResults = [this] { cleared = true; };
        return detection::calibrate(h);
    }
};

std::vector<std::uint8_t> idx(std::initializer_list<int> v) {
    return std::vector<std::uint8_t>(v.begin(), v.end());
}

// The search starts at 0x1F and moves by 0x10, 8, 4, 2 and 1: up after a detection, down after
// none. For threshold 40 (0x28), 0x1F is seen, 0x2F is not, 0x27 is, 0x2B and 0x29 are not, and
// 0x28 is.
TEST(Calibration, HalvingSearchOverTheDetectorsThreshold) {
    const struct {
        int threshold;
        std::vector<std::uint8_t> steps;
        // The limits lie two indexes either side of the highest one seen: 0x28 gives 0x26 and
        // 0x2A. Near the ends they stop at the edge: thresholds 0 and 3 give a low limit of 0x00,
        // 4 gives 0x02, and 62 (0x3E) gives FC as the high one.
        const char* low;
        const char* high;
        // The boxes hold the byte that goes into a frame, four times the index: 0x26 becomes 98
        // and 0x2A becomes A8.
        const char* lowBox;
        const char* highBox;
    } cases[] = {
        {40, idx({0x1F, 0x2F, 0x27, 0x2B, 0x29, 0x28}), "DacDataL = 0x26", "DacDataH = 0x2A", "98",
         "A8"},
        {0, idx({0x1F, 0x0F, 0x07, 0x03, 0x01, 0x00}), "DacDataL = 0x00", "DacDataH = 0x02", "00",
         "08"},
        {3, idx({0x1F, 0x0F, 0x07, 0x03, 0x05, 0x04}), "DacDataL = 0x00", "DacDataH = 0x05", "00",
         "14"},
        {4, idx({0x1F, 0x0F, 0x07, 0x03, 0x05, 0x04}), "DacDataL = 0x02", "DacDataH = 0x06", "08",
         "18"},
        {61, idx({0x1F, 0x2F, 0x37, 0x3B, 0x3D, 0x3E}), "DacDataL = 0x3B", "DacDataH = 0x3F", "EC",
         "FC"},
        {62, idx({0x1F, 0x2F, 0x37, 0x3B, 0x3D, 0x3E}), "DacDataL = 0x3C", "DacDataH = 0xFC", "F0",
         "FC"},
    };
    for (const auto& c : cases) {
        Bench b;
        b.threshold = c.threshold;
        const CalibrationResult r = b.run();
        EXPECT_EQ(r.end, End::Complete) << c.threshold;
        EXPECT_EQ(r.searchIndexes, c.steps) << c.threshold;
        // The two checks at the ends of the range, then each step's own index.
        std::vector<std::uint8_t> measured = idx({0x00, 0xFF});
        measured.insert(measured.end(), c.steps.begin(), c.steps.end());
        EXPECT_EQ(b.measured, measured) << c.threshold;
        EXPECT_EQ(r.dacDataLCaption, c.low) << c.threshold;
        EXPECT_EQ(r.dacDataHCaption, c.high) << c.threshold;
        EXPECT_EQ(r.dacDataLBox, c.lowBox) << c.threshold;
        EXPECT_EQ(r.dacDataHBox, c.highBox) << c.threshold;
        EXPECT_EQ(b.measures, 8) << c.threshold;
        EXPECT_TRUE(b.cleared);
        EXPECT_EQ(b.pumps, 2 + 1 + 6) << "two after step 1, one after step 2, one a search step";
    }
}

// The second check names the byte FC that index 0xFF becomes in the frame, while the search lines
// name the index itself.
TEST(Calibration, ProgressLinesOfACompleteRun) {
    Bench b;
    b.run();
    EXPECT_EQ(b.lines, (QStringList{
                           "-> 1st step : VERIFY detection with DacDataH=0x00 (min value)",
                           "-> 2nd step : VERIFY no detection with DacDataH=0xFC (max value)",
                           "-> 3rd step : Calibration with DacDataH=0x1F",
                           "-> 4th step : Calibration with DacDataH=0x2F",
                           "-> 5th step : Calibration with DacDataH=0x27",
                           "-> 6th step : Calibration with DacDataH=0x2B",
                           "-> 7th step : Calibration with DacDataH=0x29",
                           "-> 8th step : Calibration with DacDataH=0x28",
                           " ---> Calibration result : DacDataL = 0x26 / DacDataH = 0x2A\r\n",
                       }));
    // The two checks add no entry; the six search steps at 1F, 2F, 27, 2B, 29 and 28 give these
    // flags against threshold 0x28.
    EXPECT_EQ(b.stepFlags, (QStringList{"02", "01", "02", "01", "01", "02"}));
}

TEST(Calibration, ChecksAndFailedStepsStopWithTheirLine) {
    const struct {
        const char* what;
        int threshold;
        int failAt;
        End end;
        int measures;
        const char* lastLine;
        // True once both checks have passed, because the old results are emptied between the
        // checks and the search. A stop during a check leaves them alone.
        bool cleared;
    } cases[] = {
        {"no detection at 00", -1, -1, End::NoDetectionAtMin, 1,
         "-> Calibration process stopped : no detection observed with DacDataH=0x00", false},
        {"detection at FC", 0xFF, -1, End::DetectionAtMax, 2,
         "-> Calibration process stopped : detection observed with DacDataH=0xFC", false},
        {"no flags at step 1", 40, 0, End::ReadProblem, 1,
         "-> Calibration process stopped : read register value problem", false},
        {"no flags at step 2", 40, 1, End::ReadProblem, 2,
         "-> Calibration process stopped : read register value problem", false},
        {"no flags at step 5", 40, 4, End::ReadProblem, 5,
         "-> Calibration process stopped : read register value problem", true},
    };
    for (const auto& c : cases) {
        Bench b;
        b.threshold = c.threshold;
        b.failAtMeasure = c.failAt;
        const CalibrationResult r = b.run();
        EXPECT_EQ(r.end, c.end) << c.what;
        EXPECT_EQ(b.measures, c.measures) << c.what;
        EXPECT_EQ(b.lines.last(), c.lastLine) << c.what;
        EXPECT_EQ(b.cleared, c.cleared) << c.what;
        EXPECT_TRUE(r.dacDataLBox.isEmpty()) << c.what;
    }
    Bench failing;
    failing.failAtMeasure = 4;
    failing.run();
    EXPECT_EQ(failing.stepFlags.last(), "") << "the failed step's flags are shown (red circle)";
}

// Step 1 pumps two passes, so the sum is 2 and the run goes on. The pass after step 2 makes it 3,
// which ends the run before the results are emptied.
TEST(Calibration, EndsAtThePumpWhereItsWindowWentAway) {
    Bench b;
    b.endAtPump = 3;  // the pass after step 2
    const CalibrationResult r = b.run();
    EXPECT_EQ(r.end, End::Abandoned);
    EXPECT_EQ(b.measures, 2);
    EXPECT_FALSE(b.cleared);
}

}  // namespace
