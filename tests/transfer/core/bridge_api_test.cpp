/*
 * Tests BridgeApi, the handle-based layer over registered backends. It covers trace formatting,
 * repeated opening and closing, 1-based handle positions, failure on stale handles, clamping of
 * read counts and serial conversion. Each bridge_open_all returns a new handle, and earlier
 * handles stay usable until a close. FixedBackend and FixedDevice give fixed products, serials and
 * read counts, so registry order and count handling can be checked without the simulator.
 */
#include "transfer/bridge_api.h"

#include <gtest/gtest.h>

#include "tests/transfer/core/sim_rig.h"

namespace fadewise {
namespace {

using test::Bytes;
using test::SimRig;

TEST(BridgeApiTest, TraceLinesShowEveryByteInUpperCaseHex) {
    const auto report = Bytes({0x02, 0xC3, 0xA0, 0x0C, 0x20, 0, 0, 0xFF});
    // Write lines give no count, while read lines give n= before the bytes, even when it is zero.
    EXPECT_EQ(FormatTraceLine({TraceEvent::Direction::Write, {}, 1, report, 8}),
              "write pipe=1 02 C3 A0 0C 20 00 00 FF");
    EXPECT_EQ(FormatTraceLine({TraceEvent::Direction::Read, {}, 2, report, 0}),
              "read pipe=2 n=0 02 C3 A0 0C 20 00 00 FF");
}

TEST(BridgeApiTest, RepeatedOpenKeepsEarlierHandlesUntilClosed) {
    SimRig rig({"A:50", "C:51"});
    const AdapterHandle first = rig.api.bridge_open_all();
    ASSERT_TRUE(first);
    EXPECT_EQ(rig.api.bridge_count(), 2);
    // Positions start at 1: position 1 returns the handle from open_all, and 0 or anything past
    // the count gives a null handle.
    EXPECT_EQ(rig.api.bridge_handle_at(1), first);
    EXPECT_FALSE(rig.api.bridge_handle_at(0));
    EXPECT_FALSE(rig.api.bridge_handle_at(3));
    const AdapterHandle chosen = rig.api.bridge_handle_at(2);

    const AdapterHandle again = rig.api.bridge_open_all();
    // A second open returns a different handle, but the count stays at two, so the device list is
    // replaced rather than extended.
    EXPECT_NE(again, first);
    EXPECT_EQ(rig.api.bridge_count(), 2);
    // The adapter chosen before the new search still works, and both opens
    // reach the same hardware.
    EXPECT_EQ(rig.api.bridge_product_id(chosen), kProductBridgeletC);
    rig.port.SelectAdapter(chosen);
    EXPECT_EQ(rig.port.ScanBus(), std::vector<int>{0x51});

    // Closing with the latest handle also closes the handles from the first open.
    rig.api.bridge_close_all(again);
    EXPECT_EQ(rig.api.bridge_count(), 0);
    // A closed handle reports product id 0.
    for (AdapterHandle h : {first, chosen, again}) EXPECT_EQ(rig.api.bridge_product_id(h), 0u) << h.id;

    // A stale handle fails harmlessly and the failure is traced.
    rig.ClearRecords();
    std::vector<std::uint8_t> buffer(8, 0xEE);
    // Write and read on a stale handle each return 0 and set LastError, and each still leaves one
    // trace record.
    EXPECT_EQ(rig.api.bridge_write(chosen, 1, buffer), 0);
    EXPECT_EQ(rig.api.bridge_read(chosen, 1, buffer), 0);
    EXPECT_FALSE(rig.api.LastError().empty());
    EXPECT_EQ(rig.trace.size(), 2u);
    wchar_t serial[kSerialBufferChars];
    rig.api.bridge_serial(chosen, serial);
    EXPECT_EQ(serial[0], L'\0');
    rig.port.SelectAdapter(chosen);  // off and on to a stale handle: no crash
}

TEST(BridgeApiTest, CloseWithANullHandleClosesEverything) {
    SimRig rig({"A:50"});
    const AdapterHandle first = rig.api.bridge_open_all();
    rig.api.bridge_close_all({});
    EXPECT_EQ(rig.api.bridge_product_id(first), 0u);
    EXPECT_TRUE(rig.api.bridge_open_all());  // and can open again
}

// A backend with fixed devices, for registry order and count checks.
class FixedDevice : public BridgeDevice {
public:
    // A negative readCount makes every Read fail; otherwise Read reports that many bytes whatever
    // the buffer size, so the api's count checks can be driven directly.
    FixedDevice(std::uint32_t id, std::wstring serial, int readCount)
        : id_(id), serial_(std::move(serial)), readCount_(readCount) {}
    std::uint32_t ProductId() const override { return id_; }
    std::wstring Serial() const override { return serial_; }
    void SetTimeout(int) override {}
    // Write always reports the whole report as written.
    IoResult Write(int, std::span<const std::uint8_t> r) override { return IoResult::Ok(static_cast<int>(r.size())); }
    IoResult Read(int, std::span<std::uint8_t>) override {
        return readCount_ < 0 ? IoResult::Fail("device gone") : IoResult::Ok(readCount_);
    }

private:
    std::uint32_t id_;
    std::wstring serial_;
    int readCount_;
};

class FixedBackend : public BridgeBackend {
public:
    FixedBackend(bool simulated, std::vector<std::pair<std::uint32_t, std::wstring>> devices, int readCount = 8)
        : simulated_(simulated), devices_(std::move(devices)), readCount_(readCount) {}
    std::string_view Name() const override { return "fixed"; }
    bool IsSimulated() const override { return simulated_; }
    // Each open adds one note to problems, so two backends give two open problems.
    BackendOpenResult OpenAll() override {
        BackendOpenResult result;
        for (const auto& [id, serial] : devices_) result.devices.push_back(std::make_unique<FixedDevice>(id, serial, readCount_));
        result.problems.push_back("note from fixed");
        return result;
    }

private:
    bool simulated_;
    std::vector<std::pair<std::uint32_t, std::wstring>> devices_;
    int readCount_;
};

TEST(BridgeApiTest, BackendsAreAskedInRegistrationOrder) {
    BridgeApi api;
    api.AddBackend(std::make_shared<FixedBackend>(false, std::vector<std::pair<std::uint32_t, std::wstring>>{
                                                             {kProductBridgeletD, L"HW1"}}));
    api.AddBackend(std::make_shared<FixedBackend>(true, std::vector<std::pair<std::uint32_t, std::wstring>>{
                                                            {kProductBridgeletA, L"SIMULATED-LONG-SERIAL"}}));
    api.bridge_open_all();
    ASSERT_EQ(api.bridge_count(), 2);
    // Devices from the first registered backend take the lowest positions, so the D is at position
    // 1.
    EXPECT_EQ(api.bridge_product_id(api.bridge_handle_at(1)), kProductBridgeletD);
    EXPECT_FALSE(api.IsSimulated(api.bridge_handle_at(1)));
    EXPECT_TRUE(api.IsSimulated(api.bridge_handle_at(2)));
    EXPECT_EQ(api.OpenProblems().size(), 2u);
    // The serial buffer holds nine characters and the terminator.
    wchar_t serial[kSerialBufferChars];
    api.bridge_serial(api.bridge_handle_at(2), serial);
    EXPECT_EQ(std::wstring(serial), L"SIMULATED");
}

TEST(BridgeApiTest, ImpossibleOrFailedCountsBecomeZero) {
    // A count of 9 exceeds the 8-byte buffer, 1000 exceeds it far more, and -1 makes the read
    // fail; each must give 0 and an error.
    for (int readCount : {9, 1000, -1}) {
        BridgeApi api;
        api.AddBackend(std::make_shared<FixedBackend>(
            false, std::vector<std::pair<std::uint32_t, std::wstring>>{{kProductBridgeletA, L"X"}}, readCount));
        const AdapterHandle h = api.bridge_open_all();
        std::vector<std::uint8_t> buffer(8);
        EXPECT_EQ(api.bridge_read(h, 1, buffer), 0) << readCount;
        EXPECT_FALSE(api.LastError().empty());
    }
}

TEST(BridgeApiTest, SerialsBecomeUtf8) {
    EXPECT_EQ(SerialToUtf8(L"AB12"), "AB12");
    // In UTF-8, U+00E9 takes two bytes (C3 A9) and U+20AC takes three (E2 82 AC), and a null
    // pointer gives an empty string.
    EXPECT_EQ(SerialToUtf8(L"\u00E9\u20AC"), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(SerialToUtf8(nullptr), "");
}

}  // namespace
}  // namespace fadewise
