// Adapter faults at every report: each simulated fault is injected at every
// report (or chunk) of a transfer, a bus scan, the ROM store, start and stop
// in turn, counting up until the fault no longer hits the operation. Each
// run must end (a bounded number of reports), must not report success for a
// failure, and must leave a log line that says what went wrong. The transfer
// dialog and the CLI run these same ChipLink and I2cPort calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "editor/sequence.h"
#include "files/sequence_image.h"
#include "tests/transfer/core/sim_rig.h"
#include "transfer/adapter_search.h"
#include "transfer/chip_registers.h"

namespace fadewise {
namespace {

using test::LogLine;
using test::SimRig;

constexpr LogColor kRed = LogColor::Red;
constexpr LogColor kGreen = LogColor::Green;
constexpr std::uint8_t kChip = 0x50;

// Three items in two channels: a 19-byte image, five chunks (4 4 4 4 3).
std::vector<std::uint8_t> TestImage() {
    Sequence sequence;
    sequence.InsertRow(0, 0, 1000, 100);
    sequence.InsertRow(0, 1, 500, 0);
    sequence.InsertRow(3, 0, 2000, 50);
    return BuildSequenceImage(sequence).bytes;
}

int ChunkCount() { return static_cast<int>((TestImage().size() + 3) / 4); }

// No operation here sends more than a full scan: 127 probes of two reports.
constexpr size_t kMaxReports = 2 * 127 + 8;

bool HasLine(const SimRig& rig, const LogLine& line) {
    return std::find(rig.log.begin(), rig.log.end(), line) != rig.log.end();
}

std::string Describe(const SimRig& rig) {
    std::string out;
    for (const auto& line : rig.log) out += "  [" + std::to_string(static_cast<int>(line.color)) + "] " + line.text + "\n";
    return out;
}

// --- Faults inside a transfer --------------------------------------------

struct ChunkFaultCase {
    const char* fault;  // "nack", "noreply", "chip-error=8"
    TransferStatus status;
    LogLine errorLine;       // logged for the chunk that failed
    bool laterChunksGoOn;    // a chip error does not end the loop
};

void PrintTo(const ChunkFaultCase& c, std::ostream* os) { *os << c.fault; }

class ChunkFaultTest : public ::testing::TestWithParam<std::tuple<const char*, ChunkFaultCase>> {};

TEST_P(ChunkFaultTest, EveryChunkFailsCleanlyAndTheLogSaysWhy) {
    const auto& [adapter, c] = GetParam();
    const std::vector<std::uint8_t> image = TestImage();
    const int chunks = ChunkCount();
    int hits = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(std::string(c.fault) + "@" + std::to_string(n));
        SimRig rig({std::string(adapter) + ":50"}, {std::string(c.fault) + "@" + std::to_string(n)});
        rig.Choose(1, kChip);
        const TransferStatus status = rig.link.WriteSequenceToRam(image);
        ASSERT_LE(rig.trace.size(), kMaxReports);
        if (n > chunks) {
            // Past the last chunk the fault no longer hits: a clean transfer.
            EXPECT_EQ(status, TransferStatus::Ok) << Describe(rig);
            EXPECT_EQ(rig.backend->Adapter(0).Chip(kChip)->Ram(), image);
            break;
        }
        ++hits;
        EXPECT_EQ(status, c.status) << Describe(rig);
        // The n-th chunk's lines: write line, then the error line(s).
        const size_t errorAt = 3 * static_cast<size_t>(n - 1) + 1;
        ASSERT_GT(rig.log.size(), errorAt) << Describe(rig);
        EXPECT_EQ(rig.log[errorAt], c.errorLine) << Describe(rig);
        // Chunks before it were confirmed in green; no green line after it
        // unless the loop goes on by design.
        for (int k = 0; k < n - 1; ++k) EXPECT_EQ(rig.log[3 * static_cast<size_t>(k) + 1].color, kGreen);
        const auto dataWrites = static_cast<int>(rig.WritesTo(REG_SEQUENCE_DATA).size());
        EXPECT_EQ(dataWrites, c.laterChunksGoOn ? chunks : n);
        if (!c.laterChunksGoOn) {
            for (size_t k = errorAt + 1; k < rig.log.size(); ++k) EXPECT_NE(rig.log[k].color, kGreen) << Describe(rig);
        }
        // The transfer is closed in every case.
        ASSERT_FALSE(rig.Writes().empty());
        EXPECT_EQ(rig.Writes().back().bytes[3], REG_TRANSFER);
        EXPECT_EQ(rig.Writes().back().bytes[4], TRANSFER_CLOSE);
    }
    EXPECT_EQ(hits, chunks);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ChunkFaultTest,
    ::testing::Combine(::testing::Values("A", "D"),
                       ::testing::Values(ChunkFaultCase{"nack", TransferStatus::TransferError,
                                                        {"I2C Transfer Error", kRed}, false},
                                         ChunkFaultCase{"noreply", TransferStatus::NoReply,
                                                        {"Check <- no reply", kRed}, false},
                                         ChunkFaultCase{"chip-error=8", TransferStatus::ChipError,
                                                        {"Check <- 03 02 00 08", kRed}, true})),
    [](const auto& info) {
        std::string name = std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).fault;
        std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return name;
    });

TEST(SilentChipTest, TransferSaysNoAnswerAndLaterCommandsStillWork) {
    for (const char* adapter : {"A", "D"}) {
        SimRig rig({std::string(adapter) + ":50"}, {"silent"});
        rig.Choose(1, kChip);
        EXPECT_EQ(rig.link.WriteSequenceToRam(TestImage()), TransferStatus::NoAnswer);
        EXPECT_EQ(rig.log, (std::vector<LogLine>{{"No answer from the chip", kRed}}));
        EXPECT_TRUE(rig.backend->Adapter(0).Chip(kChip)->Ram().empty());
        // Only the transfer's probe is silenced: the chip still takes commands.
        EXPECT_TRUE(rig.link.StartSequence());
        EXPECT_TRUE(rig.link.StopSequence());
    }
}

// --- The adapter unplugged at every report --------------------------------

// One operation under test. `prepare` runs before the fault may hit (the
// records are cleared after it); `run` gives whether the operation reported
// success; `checkFailure` judges the log when the adapter went away at the
// operation's report `k` (1-based).
struct UnplugCase {
    const char* name;
    std::function<void(SimRig&)> prepare;
    std::function<bool(SimRig&)> run;
    std::function<void(const SimRig&, int k)> checkFailure;
    bool failsWhenUnplugged = true;
};

void ExpectRedLine(const SimRig& rig, const std::string& text) {
    EXPECT_TRUE(HasLine(rig, LogLine{text, kRed})) << "missing red \"" << text << "\" in\n" << Describe(rig);
}

std::vector<UnplugCase> UnplugCases() {
    return {
        {"transfer", [](SimRig&) {},
         [](SimRig& rig) { return rig.link.WriteSequenceToRam(TestImage()) == TransferStatus::Ok; },
         [](const SimRig& rig, int) {
             ASSERT_FALSE(rig.log.empty()) << "a failed transfer left no log line";
             // The error is the last line, or the one before the chunk's blank line.
             const LogLine& last =
                 rig.log.back().text.empty() && rig.log.size() > 1 ? rig.log[rig.log.size() - 2] : rig.log.back();
             EXPECT_EQ(last.color, kRed) << Describe(rig);
             EXPECT_TRUE(last.text == "I2C Transfer Error" || last.text == "Check <- no reply" ||
                         last.text == "No answer from the chip")
                 << Describe(rig);
         }},
        // The scan has no log of its own: a lost adapter cuts it short, and
        // it says so (with the library's reason) instead of passing the
        // addresses found so far off as the whole bus.
        {"scan", [](SimRig&) {},
         [](SimRig& rig) {
             const ScanResult scan = rig.port.ScanBusChecked();
             EXPECT_TRUE(scan.complete || scan.error.find("unplugged") != std::string::npos) << scan.error;
             return scan.complete && scan.found == std::vector<int>{kChip};
         },
         [](const SimRig& rig, int) { EXPECT_NE(rig.api.LastError().find("unplugged"), std::string::npos); }},
        {"rom", [](SimRig& rig) { rig.link.WriteSequenceToRam(TestImage()); },
         [](SimRig& rig) { return rig.link.StoreInRom(); },
         [](const SimRig& rig, int) {
             EXPECT_EQ(rig.log, (std::vector<LogLine>{{"Write into ROM... Failed", kRed}}));
             EXPECT_TRUE(rig.sleeps.empty());
         }},
        {"start", [](SimRig&) {}, [](SimRig& rig) { return rig.link.StartSequence(); },
         [](const SimRig& rig, int) {
             ExpectRedLine(rig, "I2C Transfer Error");
             EXPECT_FALSE(rig.link.Running());
         }},
        // The running flag follows the stop command (reports 1 and 2) only.
        {"stop", [](SimRig& rig) { rig.link.StartSequence(); }, [](SimRig& rig) { return rig.link.StopSequence(); },
         [](const SimRig& rig, int k) {
             ExpectRedLine(rig, "I2C Transfer Error");
             EXPECT_EQ(rig.link.Running(), k <= 2);
         }},
    };
}

class UnplugTest : public ::testing::TestWithParam<const char*> {};

TEST_P(UnplugTest, EveryReportOfEveryOperation) {
    for (const UnplugCase& op : UnplugCases()) {
        int firstHit = 0;  // the fault's n that hits the operation's first report
        bool clean = false;
        for (int n = 1; n < 1000 && !clean; ++n) {
            SCOPED_TRACE(std::string(op.name) + " on " + GetParam() + ", unplug@" + std::to_string(n));
            SimRig rig({std::string(GetParam()) + ":50"}, {"unplug@" + std::to_string(n)});
            rig.Choose(1, kChip);
            op.prepare(rig);
            rig.ClearRecords();
            if (rig.backend->Adapter(0).Unplugged()) continue;  // gone before the operation began
            if (firstHit == 0) firstHit = n;
            const int k = n - firstHit + 1;

            const bool ok = op.run(rig);
            ASSERT_LE(rig.trace.size(), kMaxReports);
            if (!rig.backend->Adapter(0).Unplugged()) {
                // The fault no longer hits this operation: it succeeds.
                EXPECT_TRUE(ok) << Describe(rig);
                EXPECT_EQ(k, static_cast<int>(rig.trace.size()) + 1);
                clean = true;
                break;
            }
            if (op.failsWhenUnplugged) {
                EXPECT_FALSE(ok) << "success reported although the adapter went away\n" << Describe(rig);
            } else {
                EXPECT_EQ(ok, k > 160);
            }
            for (const LogLine& line : rig.log) {
                EXPECT_EQ(line.text.find("Success"), std::string::npos) << Describe(rig);
            }
            op.checkFailure(rig, k);

            // Whatever comes next fails at once and the next search no
            // longer offers the adapter.
            EXPECT_FALSE(rig.link.StartSequence());
            EXPECT_TRUE(rig.port.ScanBus().empty());
            EXPECT_TRUE(SearchAdapters(rig.api).entries.empty());
        }
        EXPECT_TRUE(clean) << op.name << ": the fault never stopped hitting";
    }
}

INSTANTIATE_TEST_SUITE_P(Models, UnplugTest, ::testing::Values("A", "C", "D"));

// A transfer whose closing command does not reach the chip leaves the chip
// without the image: it must not end as a success.
TEST(LostCloseTest, IsATransferError) {
    const std::vector<std::uint8_t> image = TestImage();
    SimRig probe({"A:50"});
    probe.Choose(1, kChip);
    probe.link.WriteSequenceToRam(image);
    // One mode report comes before the transfer; the close is its last write.
    const int closeWrite = 1 + static_cast<int>(probe.trace.size()) - 1;

    SimRig rig({"A:50"}, {"unplug@" + std::to_string(closeWrite)});
    rig.Choose(1, kChip);
    EXPECT_EQ(rig.link.WriteSequenceToRam(image), TransferStatus::TransferError);
    ASSERT_EQ(rig.trace.size(), probe.trace.size() - 1);  // the close's write failed, nothing read
    EXPECT_EQ(rig.trace.back().bytes[4], TRANSFER_CLOSE);
    EXPECT_EQ(rig.trace.back().count, 0);
    EXPECT_EQ(rig.log.back(), (LogLine{"I2C Transfer Error", kRed}));
    EXPECT_TRUE(rig.backend->Adapter(0).Chip(kChip)->Ram().empty());
}

}  // namespace
}  // namespace fadewise
