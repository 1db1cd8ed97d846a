/*
 * Tests I2cPort, which frames register writes, two-byte reads and bus scans into HID reports whose
 * size and pipe depend on the adapter model. Most tests run on SimRig and check the recorded
 * reports. ScriptedDevice and ScriptedBackend instead return exact byte counts so that short
 * writes and replies can be forced. Selecting an adapter turns the previous one off in its own
 * layout before turning the new one on, and the port sends nothing while no adapter, or one of
 * unknown model, is selected.
 */
#include "transfer/i2c_port.h"

#include <gtest/gtest.h>

#include "tests/transfer/core/sim_rig.h"
#include "transfer/chip_registers.h"

namespace fadewise {
namespace {

using test::Bytes;
using test::Padded;
using test::SimRig;

// A model letter, its report size in bytes and the pipe its reports use.
struct ModelCase {
    const char* letter;
    int size;
    int pipe;
};

class I2cPortModelTest : public ::testing::TestWithParam<ModelCase> {};

TEST_P(I2cPortModelTest, ReportsHaveTheModelsSizeAndPipe) {
    const ModelCase c = GetParam();
    SimRig rig({std::string(c.letter) + ":50"});
    rig.api.bridge_open_all();
    rig.port.SelectAdapter(rig.api.bridge_handle_at(1));
    ASSERT_EQ(rig.trace.size(), 1u);
    EXPECT_EQ(rig.trace[0].pipe, c.pipe);
    // Selecting also sets the adapter's read timeout to 500 ms.
    EXPECT_EQ(rig.trace[0].bytes, Padded({0x01, 0x01, 0x00}, c.size));  // I2C mode on, nothing read
    EXPECT_EQ(rig.backend->Adapter(0).TimeoutMs(), 500);
    EXPECT_EQ(rig.port.ReportSize(), c.size);
    EXPECT_EQ(rig.port.Pipe(), c.pipe);

    // One to four data bytes give 0xC3..0xC6, the rest of the report zero.
    const std::vector<std::uint8_t> data = Bytes({0x20, 0x11, 0x22, 0x33});
    for (size_t k = 1; k <= 4; ++k) {
        rig.ClearRecords();
        // Each write report is 0x02, 0xC2 + k, the 8-bit address, the register and k data bytes,
        // followed by a full-size read of the acknowledgement. For k = 4 the second byte is 0xC6
        // and ack is 6.
        const WriteOutcome out = rig.port.WriteRegister(0xA0, REG_TRANSFER, std::span(data.data(), k));
        ASSERT_EQ(rig.trace.size(), 2u);
        std::vector<std::uint8_t> expected = Padded({0x02, static_cast<int>(0xC2 + k), 0xA0, 0x0C}, c.size);
        std::copy_n(data.begin(), k, expected.begin() + 4);
        EXPECT_EQ(rig.trace[0].bytes, expected) << "k=" << k;
        EXPECT_EQ(rig.trace[0].pipe, c.pipe);
        EXPECT_FALSE(rig.trace[1].IsWrite());
        EXPECT_EQ(rig.trace[1].pipe, c.pipe);
        EXPECT_EQ(rig.trace[1].bytes.size(), static_cast<size_t>(c.size));
        EXPECT_EQ(out.result, WriteResult::Ok);
        EXPECT_EQ(out.ack, 2 + k);  // bytes on the bus, address included
    }

    rig.ClearRecords();
    // A two-byte read is requested with 0x03, 0x02 and the address with its read bit set, 0xA0 | 1
    // = 0xA1.
    const ReadReply reply = rig.port.ReadTwo(0xA0);
    EXPECT_EQ(rig.trace[0].bytes, Padded({0x03, 0x02, 0xA1}, c.size));
    EXPECT_TRUE(reply.replied);
    EXPECT_EQ(reply.bytes[0], 0x03);
    EXPECT_EQ(reply.bytes[1], 0x02);
}

// A, A2 and B use 8-byte reports and C uses 64, all on pipe 1; only D uses pipe 2. Tests are named
// by letter.
INSTANTIATE_TEST_SUITE_P(Models, I2cPortModelTest,
                         ::testing::Values(ModelCase{"A", 8, 1}, ModelCase{"A2", 8, 1}, ModelCase{"B", 8, 1},
                                           ModelCase{"C", 64, 1}, ModelCase{"D", 64, 2}),
                         [](const auto& info) { return std::string(info.param.letter); });

// The exact bytes of a transfer open to 0x50 on an A adapter, and its acknowledgement read back as
// 02 03.
TEST(I2cPortTest, TransferOpenOnBridgeletAIsTheDocumentedReport) {
    SimRig rig({"A:50"});
    rig.Choose();
    rig.port.WriteRegister(0xA0, REG_TRANSFER, {0x20});
    EXPECT_EQ(rig.traceLines[0], "write pipe=1 02 C3 A0 0C 20 00 00 00");
    EXPECT_EQ(rig.traceLines[1], "read pipe=1 n=8 02 03 00 00 00 00 00 00");
}

// Each address a from 1 to 127 is probed with 0x03 0x02, the read address 2a + 1, and in byte 3
// the count found so far, which becomes 1 once 0x50 has answered. The callback gets every address
// in order.
TEST(I2cPortTest, ScanWithOnly0x50CarriesTheFoundCountInByte3) {
    SimRig rig({"A:50"});
    rig.Choose();
    std::vector<int> progress;
    const std::vector<int> found = rig.port.ScanBus([&](int a) { progress.push_back(a); });
    EXPECT_EQ(found, std::vector<int>{0x50});
    ASSERT_EQ(progress.size(), 127u);
    EXPECT_EQ(progress.front(), 1);
    EXPECT_EQ(progress.back(), 127);

    const auto writes = rig.Writes();
    ASSERT_EQ(writes.size(), 127u);
    for (int a = 1; a <= 127; ++a) {
        const auto& bytes = writes[static_cast<size_t>(a - 1)].bytes;
        EXPECT_EQ(bytes, Padded({0x03, 0x02, a * 2 + 1, a > 0x50 ? 1 : 0}, 8)) << "address " << a;
    }
}

// Before Choose no adapter is selected, so the scan calls no callback, the write is NotSent, the
// read has no reply and no report goes out.
TEST(I2cPortTest, ScanWithoutAdapterOrWithUnknownModelSendsNothing) {
    SimRig rig({"A:50"});
    int calls = 0;
    EXPECT_TRUE(rig.port.ScanBus([&](int) { ++calls; }).empty());
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(rig.trace.empty());
    EXPECT_EQ(rig.port.WriteRegister(0xA0, REG_RUN, {0x3F}).result, WriteResult::NotSent);
    EXPECT_FALSE(rig.port.ReadTwo(0xA0).replied);
    EXPECT_TRUE(rig.trace.empty());
}

// Reselecting the current adapter turns I2C mode off and on again, both times on pipe 2 in 64-byte
// reports.
TEST(I2cPortTest, ChoosingTheSameAdapterTwiceSendsOffThenOn) {
    SimRig rig({"D:50"});
    const AdapterHandle handle = rig.Choose();
    rig.port.SelectAdapter(handle);
    ASSERT_EQ(rig.trace.size(), 2u);
    EXPECT_EQ(rig.trace[0].bytes, Padded({0x01, 0x00, 0x00}, 64));
    EXPECT_EQ(rig.trace[1].bytes, Padded({0x01, 0x01, 0x00}, 64));
    for (const auto& r : rig.trace) {
        EXPECT_EQ(r.handle, handle);
        EXPECT_EQ(r.pipe, 2);
    }
}

// The old D is turned off on its pipe 2 with 64 bytes and A is turned on with its pipe 1 and 8
// bytes; afterwards only A is in I2C mode.
TEST(I2cPortTest, SwitchingAdaptersTurnsTheOldOneOffInItsOwnLayout) {
    SimRig rig({"D:50", "A:50"});
    const AdapterHandle d = rig.Choose(1);
    const AdapterHandle a = rig.api.bridge_handle_at(2);
    rig.port.SelectAdapter(a);
    ASSERT_EQ(rig.trace.size(), 2u);
    EXPECT_EQ(rig.trace[0].handle, d);
    EXPECT_EQ(rig.trace[0].pipe, 2);
    EXPECT_EQ(rig.trace[0].bytes, Padded({0x01, 0x00, 0x00}, 64));
    EXPECT_EQ(rig.trace[1].handle, a);
    EXPECT_EQ(rig.trace[1].pipe, 1);
    EXPECT_EQ(rig.trace[1].bytes, Padded({0x01, 0x01, 0x00}, 8));
    EXPECT_FALSE(rig.backend->Adapter(0).I2cMode());
    EXPECT_TRUE(rig.backend->Adapter(1).I2cMode());
}

// ResetForOpening sets the port's report size to 0 and its pipe to 1, yet the held C handle still
// gets a 64-byte off report before being turned on again.
TEST(I2cPortTest, AHandleHeldOverAReopeningStillGetsItsOffReport) {
    SimRig rig({"C:50"});
    const AdapterHandle handle = rig.Choose();
    rig.port.ResetForOpening();
    EXPECT_EQ(rig.port.ReportSize(), 0);
    EXPECT_EQ(rig.port.Pipe(), 1);
    rig.port.SelectAdapter(handle);
    ASSERT_EQ(rig.trace.size(), 2u);
    EXPECT_EQ(rig.trace[0].bytes.size(), 64u);
    EXPECT_EQ(rig.trace[0].bytes[1], 0x00);
}

// After ForgetAdapter the port holds no handle, so the next selection sends no off report to C and
// only turns A on.
TEST(I2cPortTest, AForgottenHandleGetsNoOffReportAndScansNothing) {
    SimRig rig({"C:50", "A:50"});
    rig.Choose(1);
    rig.port.ForgetAdapter();
    EXPECT_FALSE(rig.port.Handle());
    EXPECT_TRUE(rig.port.ScanBus().empty());
    const AdapterHandle a = rig.api.bridge_handle_at(2);
    rig.port.SelectAdapter(a);
    ASSERT_EQ(rig.trace.size(), 1u);
    EXPECT_EQ(rig.trace[0].handle, a);
    EXPECT_EQ(rig.trace[0].bytes, Padded({0x01, 0x01, 0x00}, 8));
}

// A backend whose adapter answers exactly as the test says.
class ScriptedDevice : public BridgeDevice {
public:
    // Read copies as much of reply as fits but returns readCount whatever was copied, and Write
    // returns writeCount; this lets a test set counts that do not match the data.
    explicit ScriptedDevice(std::uint32_t productId) : productId_(productId) {}
    std::uint32_t ProductId() const override { return productId_; }
    std::wstring Serial() const override { return L"X"; }
    void SetTimeout(int) override {}
    IoResult Write(int, std::span<const std::uint8_t> report) override {
        return IoResult::Ok(writeCount < 0 ? static_cast<int>(report.size()) : writeCount);
    }
    IoResult Read(int, std::span<std::uint8_t> buffer) override {
        const size_t n = std::min(buffer.size(), reply.size());
        std::copy_n(reply.begin(), n, buffer.begin());
        return IoResult::Ok(readCount);
    }
    int writeCount = -1;  // -1: the whole report
    int readCount = 0;
    std::vector<std::uint8_t> reply;

private:
    std::uint32_t productId_;
};

class ScriptedBackend : public BridgeBackend {
public:
    explicit ScriptedBackend(std::uint32_t productId) : productId_(productId) {}
    std::string_view Name() const override { return "scripted"; }
    bool IsSimulated() const override { return true; }
    // Each call makes one device and keeps a plain pointer to it in last, while ownership passes
    // to the result.
    BackendOpenResult OpenAll() override {
        BackendOpenResult result;
        auto device = std::make_unique<ScriptedDevice>(productId_);
        last = device.get();
        result.devices.push_back(std::move(device));
        return result;
    }
    ScriptedDevice* last = nullptr;

private:
    std::uint32_t productId_;
};

TEST(I2cPortTest, ShortOrMissingRepliesNeverPassForAnAnswer) {
    BridgeApi api;
    auto backend = std::make_shared<ScriptedBackend>(kProductBridgeletA);
    api.AddBackend(backend);
    I2cPort port(api);
    port.SelectAdapter(api.bridge_open_all());
    ScriptedDevice& device = *backend->last;

    // The acknowledgement comes back short: the request's own 0xC3 must not
    // be taken for the acknowledgement byte.
    device.readCount = 7;
    // A reply of seven of the eight bytes is ShortReply with ack 0.
    WriteOutcome out = port.WriteRegister(0xA0, REG_RUN, {0x3F});
    EXPECT_EQ(out.result, WriteResult::ShortReply);
    EXPECT_FALSE(out.Succeeded());
    EXPECT_EQ(out.ack, 0);

    // A read of zero bytes is ShortReply too.
    device.readCount = 0;
    EXPECT_EQ(port.WriteRegister(0xA0, REG_RUN, {0x3F}).result, WriteResult::ShortReply);

    // A write that sends only 3 of 8 bytes is NotSent; in the scan the first probe stops it at
    // address 1, and the error names both counts.
    device.writeCount = 3;
    EXPECT_EQ(port.WriteRegister(0xA0, REG_RUN, {0x3F}).result, WriteResult::NotSent);
    // A probe that does not go out whole ends the scan, which says so.
    const ScanResult cut = port.ScanBusChecked();
    EXPECT_FALSE(cut.complete);
    EXPECT_EQ(cut.stoppedAt, 1);
    EXPECT_NE(cut.error.find("3 of 8"), std::string::npos) << cut.error;
    device.writeCount = -1;

    // A read that returns less than a report is no reply, whatever the
    // buffer holds; the scan does not count it either.
    device.reply = Bytes({0x03, 0x02, 0x04, 0xE4, 0, 0, 0, 0});
    // Four of eight bytes: ReadTwo leaves all four reply bytes zero and the scan finds nothing.
    device.readCount = 4;
    ReadReply reply = port.ReadTwo(0xA0);
    EXPECT_FALSE(reply.replied);
    EXPECT_EQ(reply.bytes, (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_TRUE(port.ScanBus().empty());

    // With full 8-byte reads ReadTwo returns the first four reply bytes, and since every probe now
    // gets a full reply the scan finds all 127.
    device.readCount = 8;
    reply = port.ReadTwo(0xA0);
    EXPECT_TRUE(reply.replied);
    EXPECT_EQ(reply.bytes, (std::array<std::uint8_t, 4>{0x03, 0x02, 0x04, 0xE4}));
    EXPECT_EQ(port.ScanBus().size(), 127u);  // a device that answers everywhere
}

// A product identifier no model matches makes every selection, the second included, send nothing,
// so the trace hook never fires and scan and write do nothing.
TEST(I2cPortTest, UnknownProductIdentifierSendsNothing) {
    BridgeApi api;
    api.AddBackend(std::make_shared<ScriptedBackend>(0x12345678));
    std::vector<std::string> lines;
    api.SetTraceHook([&](const TraceEvent& e) { lines.push_back(FormatTraceLine(e)); });
    I2cPort port(api);
    port.SelectAdapter(api.bridge_open_all());
    port.SelectAdapter(api.bridge_handle_at(1));
    EXPECT_TRUE(port.ScanBus().empty());
    EXPECT_EQ(port.WriteRegister(0xA0, REG_RUN, {0x3F}).result, WriteResult::NotSent);
    EXPECT_TRUE(lines.empty());
}

// Zero or five data bytes are refused before any report is built.
TEST(I2cPortTest, WriteRegisterRefusesDataLengthsOutsideOneToFour) {
    SimRig rig({"A:50"});
    rig.Choose();
    const std::vector<std::uint8_t> five(5, 0);
    EXPECT_EQ(rig.port.WriteRegister(0xA0, REG_RUN, std::span<const std::uint8_t>()).result, WriteResult::NotSent);
    EXPECT_EQ(rig.port.WriteRegister(0xA0, REG_RUN, five).result, WriteResult::NotSent);
    EXPECT_TRUE(rig.trace.empty());
}

}  // namespace
}  // namespace fadewise
