/*
 * Tests ChipLink's transfer of a sequence image to a simulated chip at 0x50, along with its start,
 * stop, ROM-store and reset commands. Each test builds a SimRig and selects its adapter with
 * Choose. It then calls one link method and checks what the rig recorded: colored log lines, raw
 * reports per register, and the chip's RAM, ROM and run state. A transfer opens the transfer
 * register, probes the chip, sends four-byte chunks each followed by a check read, and closes the
 * register even after a failed chunk, but not after a failed probe. Faults named in the rig's
 * second argument pick which report goes wrong.
 */
#include "transfer/chip_link.h"

#include <gtest/gtest.h>

#include "tests/transfer/core/sim_rig.h"
#include "transfer/chip_registers.h"

namespace fadewise {
namespace {

using test::Bytes;
using test::LogLine;
using test::Padded;
using test::SimRig;

constexpr LogColor kDefault = LogColor::Default;
constexpr LogColor kRed = LogColor::Red;
constexpr LogColor kGreen = LogColor::Green;

// A well-formed image: header with `items` items in channel 1, then items.
std::vector<std::uint8_t> Image(int items) {
    // Ten header bytes with the item count in byte 6, then three bytes per item, so Image(1) is 13
    // bytes and Image(2) is 16.
    std::vector<std::uint8_t> image = Bytes({0, 0, 0, 0, 0, 0, items, 0, 0, 0});
    for (int i = 0; i < items; ++i) {
        image.push_back(static_cast<std::uint8_t>(0x10 * i + 1));
        image.push_back(static_cast<std::uint8_t>(i));
        image.push_back(0x31);
    }
    return image;
}

// 13 bytes split as 4 + 4 + 4 + 1, so four data reports go out: three carry 0xC6 and the last
// carries 0xC3 for its single byte 0x31, sent to register 0x0F and padded to the A model's 8-byte
// report.
TEST(ChipLinkTest, ThirteenByteImageGoesInChunksOfFourFourFourOne) {
    SimRig rig({"A:50"});
    rig.Choose();
    const std::vector<std::uint8_t> image = Image(1);
    ASSERT_EQ(image.size(), 13u);
    EXPECT_EQ(rig.link.WriteSequenceToRam(image), TransferStatus::Ok);

    const auto data = rig.WritesTo(REG_SEQUENCE_DATA);
    ASSERT_EQ(data.size(), 4u);
    EXPECT_EQ(data[0].bytes[1], 0xC6);
    EXPECT_EQ(data[1].bytes[1], 0xC6);
    EXPECT_EQ(data[2].bytes[1], 0xC6);
    EXPECT_EQ(data[3].bytes, Padded({0x02, 0xC3, 0xA0, 0x0F, 0x31}, 8));

    // Each chunk logs three lines: the write in the default color, the green check line with the
    // running count, then an empty default line.
    ASSERT_EQ(rig.log.size(), 12u);  // 3 x n
    const char* const counts[] = {"4/13", "8/13", "12/13", "13/13"};
    for (size_t chunk = 0; chunk < 4; ++chunk) {
        EXPECT_EQ(rig.log[3 * chunk].color, kDefault);
        EXPECT_TRUE(rig.log[3 * chunk].text.starts_with("Write -> "));
        EXPECT_EQ(rig.log[3 * chunk + 1].color, kGreen);
        EXPECT_TRUE(rig.log[3 * chunk + 1].text.ends_with(std::string("Datacount: ") + counts[chunk]))
            << rig.log[3 * chunk + 1].text;
        EXPECT_EQ(rig.log[3 * chunk + 2], (LogLine{"", kDefault}));
    }
    // The check reply echoes 0x0D, which is 13 bytes received, and checksum CE. For Image(1), 0xFF
    // XOR 0x01 XOR 0x01 XOR 0x31 gives 0xCE, and the last write line shows the same value.
    EXPECT_EQ(rig.log[10].text, "Check <- 03 02 0D CE ; Checksum: CE; Datacount: 13/13");
    EXPECT_EQ(rig.log[9].text, "Write -> 31 ; Checksum: CE");

    // Open, probe, then per chunk a write and a check read, then close.
    const auto transfer = rig.WritesTo(REG_TRANSFER);
    // Only two writes reach the transfer register: 0x20 in byte 4 opens it, 0x00 closes it, and
    // the close must be the very last report written.
    ASSERT_EQ(transfer.size(), 2u);
    EXPECT_EQ(transfer.front().bytes[4], 0x20);
    EXPECT_EQ(transfer.back().bytes[4], 0x00);
    EXPECT_EQ(rig.Writes().back().bytes, transfer.back().bytes);
    // The chip's RAM holds the whole 13-byte image.
    EXPECT_EQ(rig.backend->Adapter(0).Chip(0x50)->Ram(), image);
    EXPECT_EQ(rig.clears, 1);
}

// The checksum is 0xFF XORed with every byte sent so far: 0xFF ^ 0x10 ^ 0x20 ^ 0x30 ^ 0x40 = 0xBF,
// and going on with 0x01 to 0x04 gives 0xBB, so it carries over from chunk to chunk instead of
// restarting.
TEST(ChipLinkTest, ChecksumStartsAtFFAndRunsOverAllChunks) {
    SimRig rig({"A:50"});
    rig.Choose();
    // Not a valid image: the chip's own judgement does not matter here.
    rig.link.WriteSequenceToRam(Bytes({0x10, 0x20, 0x30, 0x40, 0x01, 0x02, 0x03, 0x04}));
    ASSERT_GE(rig.log.size(), 4u);
    EXPECT_EQ(rig.log[0].text, "Write -> 10 20 30 40 ; Checksum: BF");
    EXPECT_EQ(rig.log[1].text, "Check <- 03 02 04 BF ; Checksum: BF; Datacount: 4/8");
    EXPECT_EQ(rig.log[3].text, "Write -> 01 02 03 04 ; Checksum: BB");

    // A second transfer starts again from 0xFF: 0xFF ^ 0x01 ^ 0x02 ^ 0x03 ^ 0x04 = 0xFB. log[0] is
    // now this transfer's first write, not the earlier one.
    rig.link.WriteSequenceToRam(Bytes({0x01, 0x02, 0x03, 0x04}));
    EXPECT_EQ(rig.log[0].text, "Write -> 01 02 03 04 ; Checksum: FB");
}

// With 16 bytes every chunk is full, so no 0xC3 to 0xC5 report appears, and each report has the C
// model's 64 bytes.
TEST(ChipLinkTest, ImageOfAMultipleOfFourUsesOnlyFullReports) {
    SimRig rig({"C:50"});
    rig.Choose();
    const std::vector<std::uint8_t> image = Image(2);  // 16 bytes
    EXPECT_EQ(rig.link.WriteSequenceToRam(image), TransferStatus::Ok);
    const auto data = rig.WritesTo(REG_SEQUENCE_DATA);
    ASSERT_EQ(data.size(), 4u);
    for (const auto& r : data) {
        EXPECT_EQ(r.bytes[1], 0xC6);
        EXPECT_EQ(r.bytes.size(), 64u);
    }
}

// An error code the chip puts in a check reply, and the red explanation line expected after it.
struct ChipErrorCase {
    int code;
    const char* text;  // nullptr: no text line
};

class ChipLinkChipErrorTest : public ::testing::TestWithParam<ChipErrorCase> {};

TEST_P(ChipLinkChipErrorTest, ErrorCheckLineIsRedAndTheTransferGoesOn) {
    const ChipErrorCase c = GetParam();
    // "chip-error=N@2" makes the second chunk's check reply carry N; every listed code, 0
    // included, makes the result ChipError.
    SimRig rig({"A:50"}, {"chip-error=" + std::to_string(c.code) + "@2"});
    rig.Choose();
    EXPECT_EQ(rig.link.WriteSequenceToRam(Image(1)), TransferStatus::ChipError);
    char check[64];
    std::snprintf(check, sizeof check, "Check <- 03 02 00 %02X", c.code);
    // The first chunk's three lines come first, so the second chunk starts at index 3: its write,
    // the red check line with 00 where the count goes and the code where the checksum goes, the
    // optional text, then the empty line.
    std::vector<LogLine> second = {rig.log.begin() + 3, rig.log.end()};
    ASSERT_GE(second.size(), 3u);
    EXPECT_EQ(second[1], (LogLine{check, kRed}));
    size_t next = 2;
    if (c.text) {
        EXPECT_EQ(second[next++], (LogLine{c.text, kRed}));
    }
    EXPECT_EQ(second[next], (LogLine{"", kDefault}));
    // The remaining chunks are still sent and confirmed; the close follows.
    EXPECT_EQ(rig.WritesTo(REG_SEQUENCE_DATA).size(), 4u);
    EXPECT_EQ(rig.log.back(), (LogLine{"", kDefault}));
    EXPECT_EQ(rig.WritesTo(REG_TRANSFER).back().bytes[4], 0x00);
}

// Codes 1, 2, 4, 8 and 16 have their own text; 3, 0 and 255 get none, so only the check line is
// red. Each test is named from its code, such as Code16.
INSTANTIATE_TEST_SUITE_P(Codes, ChipLinkChipErrorTest,
                         ::testing::Values(ChipErrorCase{1, "Error in header"},
                                           ChipErrorCase{2, "Not enogth data transfered"},
                                           ChipErrorCase{4, "Too many data transfered"},
                                           ChipErrorCase{8, "Abort transfer"},
                                           ChipErrorCase{16, "transfer disabled"}, ChipErrorCase{3, nullptr},
                                           ChipErrorCase{0, nullptr}, ChipErrorCase{255, nullptr}),
                         [](const auto& info) { return "Code" + std::to_string(info.param.code); });

// nack@2 makes the second data write fail. The log ends with that write and one red error line, no
// check read follows, and only two data reports go out.
TEST(ChipLinkTest, NackedChunkEndsTheLoopAndStillCloses) {
    SimRig rig({"A:50"}, {"nack@2"});
    rig.Choose();
    EXPECT_EQ(rig.link.WriteSequenceToRam(Image(1)), TransferStatus::TransferError);
    ASSERT_EQ(rig.log.size(), 5u);
    EXPECT_TRUE(rig.log[3].text.starts_with("Write -> "));
    EXPECT_EQ(rig.log[4], (LogLine{"I2C Transfer Error", kRed}));
    EXPECT_EQ(rig.WritesTo(REG_SEQUENCE_DATA).size(), 2u);
    // The close to register 0x0C still goes out after the failed chunk and is the last write.
    EXPECT_EQ(rig.Writes().back().bytes, Padded({0x02, 0xC3, 0xA0, 0x0C, 0x00}, 8));
}

// noreply@3 drops the third chunk's check reply. Two full chunks make six lines, then the third
// write and the red no-reply line make eight; the close is still sent.
TEST(ChipLinkTest, MissingCheckReplyEndsTheLoopAndStillCloses) {
    SimRig rig({"A:50"}, {"noreply@3"});
    rig.Choose();
    EXPECT_EQ(rig.link.WriteSequenceToRam(Image(1)), TransferStatus::NoReply);
    ASSERT_EQ(rig.log.size(), 8u);
    EXPECT_EQ(rig.log[7], (LogLine{"Check <- no reply", kRed}));
    EXPECT_EQ(rig.WritesTo(REG_SEQUENCE_DATA).size(), 3u);
    EXPECT_EQ(rig.Writes().back().bytes, Padded({0x02, 0xC3, 0xA0, 0x0C, 0x00}, 8));
}

// A chip that never answers and an address with no chip both fail the probe. The link logs one red
// line and returns NoAnswer without sending data or the close.
TEST(ChipLinkTest, SilentChipOrEmptyAddressEndsAfterTheProbeWithoutClosing) {
    for (const auto& [faults, address] : std::vector<std::pair<std::vector<std::string>, int>>{
             {{"silent"}, 0x50}, {{}, 0x51}}) {
        SimRig rig({"A:50"}, faults);
        rig.Choose(1, static_cast<std::uint8_t>(address));
        EXPECT_EQ(rig.link.WriteSequenceToRam(Image(1)), TransferStatus::NoAnswer);
        EXPECT_EQ(rig.log, (std::vector<LogLine>{{"No answer from the chip", kRed}}));
        // The open and the probe, nothing else: no data and no close.
        ASSERT_EQ(rig.trace.size(), 4u);
        EXPECT_EQ(rig.WritesTo(REG_TRANSFER).size(), 1u);
        EXPECT_EQ(rig.trace[2].bytes[0], 0x03);
    }
}

TEST(ChipLinkTest, UnpluggedAdapterFailsEveryLaterCallAndIsGoneFromTheNextSearch) {
    // Reports after choosing: 1 mode, then open (2), probe (2), chunk 1
    // write (2) and check (2): the 10th report is the second chunk's write.
    SimRig rig({"A:50"}, {"unplug@10"});
    rig.Choose();
    // The second chunk's write is the first report to fail, so the log holds the first chunk's
    // three lines, that write and the red error line.
    EXPECT_EQ(rig.link.WriteSequenceToRam(Image(1)), TransferStatus::TransferError);
    ASSERT_EQ(rig.log.size(), 5u);
    EXPECT_EQ(rig.log[4], (LogLine{"I2C Transfer Error", kRed}));
    EXPECT_EQ(rig.trace.back().count, 0);  // the close did not go out either
    // After the unplug the adapter stays gone: start fails, Running stays false, a scan finds
    // nothing and reopening yields a default AdapterHandle.
    EXPECT_FALSE(rig.link.StartSequence());
    EXPECT_FALSE(rig.link.Running());
    EXPECT_TRUE(rig.port.ScanBus().empty());
    EXPECT_EQ(rig.api.bridge_open_all(), AdapterHandle{});
}

// StoreInRom logs a red wait line, waits once for kRomWait through the rig's recorded sleeper,
// then logs green success. The command is 0x04 to register 0x0E, and afterwards the chip's ROM
// equals the image written to RAM.
TEST(ChipLinkTest, StoreInRomWaitsThroughTheSleeperAndCopiesRamToRom) {
    SimRig rig({"A:50"});
    rig.Choose();
    const std::vector<std::uint8_t> image = Image(2);
    rig.link.WriteSequenceToRam(image);
    EXPECT_TRUE(rig.link.StoreInRom());
    EXPECT_EQ(rig.log, (std::vector<LogLine>{{"Write into ROM... Please wait", kRed},
                                             {"Write into ROM... Success", kGreen}}));
    EXPECT_EQ(rig.sleeps, std::vector<std::chrono::milliseconds>{kRomWait});
    EXPECT_EQ(rig.WritesTo(REG_COMMAND).back().bytes, Padded({0x02, 0xC3, 0xA0, 0x0E, 0x04}, 8));
    EXPECT_EQ(rig.backend->Adapter(0).Chip(0x50)->Rom(), image);
}

// With no chip at 0x51 the ROM command fails, so the link logs Failed at once and records no
// sleep.
TEST(ChipLinkTest, FailedRomCommandSaysSoAtOnceWithoutWaiting) {
    SimRig rig({"A:50"});
    rig.Choose(1, 0x51);  // nobody there
    EXPECT_FALSE(rig.link.StoreInRom());
    EXPECT_EQ(rig.log, (std::vector<LogLine>{{"Write into ROM... Failed", kRed}}));
    EXPECT_TRUE(rig.sleeps.empty());
}

// On a D model at 0x7F every report is 64 bytes and the 8-bit address is 0xFE. Stop sends 0x0F to
// register 0x0B, then 0xC4 reports with two zero bytes to registers 0x06, 0x07, 0x08 and 0x09, and
// logs nothing.
TEST(ChipLinkTest, StopSendsTheStopCommandThenClearsFourRegisters) {
    SimRig rig({"D:7F"});
    rig.Choose(1, 0x7F);
    EXPECT_TRUE(rig.link.StartSequence());
    EXPECT_TRUE(rig.link.Running());
    EXPECT_TRUE(rig.backend->Adapter(0).Chip(0x7F)->Running());
    // Drops the start's reports so that Writes holds only the stop's five.
    rig.ClearRecords();
    EXPECT_TRUE(rig.link.StopSequence());
    EXPECT_FALSE(rig.link.Running());
    const auto writes = rig.Writes();
    ASSERT_EQ(writes.size(), 5u);
    EXPECT_EQ(writes[0].bytes, Padded({0x02, 0xC3, 0xFE, 0x0B, 0x0F}, 64));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(writes[static_cast<size_t>(i + 1)].bytes, Padded({0x02, 0xC4, 0xFE, 0x06 + i, 0x00, 0x00}, 64));
    EXPECT_TRUE(rig.log.empty());
    EXPECT_FALSE(rig.backend->Adapter(0).Chip(0x7F)->Running());
}

// 0xA2 gets no acknowledgement, so stop fails and Running keeps the true the start left, with no
// register clears after it. After ResetForOpening, start and soft reset fail too, and each of the
// three failures logs one red line.
TEST(ChipLinkTest, FailedCommandsLogAndLeaveTheRunningFlag) {
    SimRig rig({"A:50"});
    rig.Choose();
    ASSERT_TRUE(rig.link.StartSequence());
    rig.link.SetAddress8(0xA2);  // nobody acknowledges there
    EXPECT_FALSE(rig.link.StopSequence());
    EXPECT_TRUE(rig.link.Running());
    EXPECT_EQ(rig.WritesTo(0x06).size(), 0u);  // no clears after a failed stop
    rig.link.ResetForOpening();
    EXPECT_FALSE(rig.link.StartSequence());
    EXPECT_FALSE(rig.link.Running());
    EXPECT_FALSE(rig.link.SoftResetChip());
    EXPECT_EQ(rig.log, (std::vector<LogLine>{{"I2C Transfer Error", kRed},
                                             {"I2C Transfer Error", kRed},
                                             {"I2C Transfer Error", kRed}}));
}

// A soft reset is 0x80 to register 0x0E; the chip counts one reset and the link logs nothing on
// success.
TEST(ChipLinkTest, SoftResetLogsNothing) {
    SimRig rig({"A:50"});
    rig.Choose();
    EXPECT_TRUE(rig.link.SoftResetChip());
    EXPECT_TRUE(rig.log.empty());
    EXPECT_EQ(rig.backend->Adapter(0).Chip(0x50)->ResetCount(), 1);
    EXPECT_EQ(rig.Writes().back().bytes, Padded({0x02, 0xC3, 0xA0, 0x0E, 0x80}, 8));
}

}  // namespace
}  // namespace fadewise
