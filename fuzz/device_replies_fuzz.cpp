// The device stack fed with arbitrary adapter replies: every bridge_read
// returns bytes and a count the fuzzer chooses (including failures and
// counts larger than the buffer), and so does every bridge_write's count.
// A scan, a transfer, the ROM store and the commands must neither crash,
// read out of bounds nor report a reply where none whole came.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "transfer/adapter_search.h"
#include "transfer/bridge_api.h"
#include "transfer/chip_link.h"
#include "transfer/i2c_port.h"

namespace {

using namespace fadewise;

// A bridge device whose replies all come from the fuzz input. Each read fills the caller's buffer
// from fuzz bytes, and each read or write reports a count chosen by Count instead of the size it
// actually moved.
class FuzzedDevice : public BridgeDevice {
public:
    FuzzedDevice(FuzzedDataProvider& data, std::uint32_t productId) : data_(data), productId_(productId) {}
    std::uint32_t ProductId() const override { return productId_; }
    std::wstring Serial() const override { return L"FUZZ0000001"; }  // longer than the serial buffer
    void SetTimeout(int) override {}

    IoResult Write(int, std::span<const std::uint8_t> report) override {
        return Count(static_cast<int>(report.size()));
    }

    IoResult Read(int, std::span<std::uint8_t> buffer) override {
        // ConsumeBytes returns at most buffer.size() bytes, or fewer once the input runs out. The
        // copy therefore stays inside the buffer, and any tail keeps its earlier contents.
        const std::vector<std::uint8_t> bytes = data_.ConsumeBytes<std::uint8_t>(buffer.size());
        std::copy(bytes.begin(), bytes.end(), buffer.begin());
        // The reported count ignores how many bytes were actually copied, so the stack cannot
        // trust it.
        return Count(static_cast<int>(buffer.size()));
    }

private:
    // Mostly plausible counts, sometimes failures and impossible ones.
    IoResult Count(int size) {
        // Draws 0..7, and cases 5 to 7 all report the full size. For a 64-byte report, case 3
        // claims 65 to 1064 bytes and case 4 may claim a negative count. Once the input is
        // exhausted the draw yields 0, so every later call reports zero bytes.
        switch (data_.ConsumeIntegralInRange<int>(0, 7)) {
            case 0: return IoResult::Ok(0);
            case 1: return IoResult::Fail("fuzzed failure");
            case 2: return IoResult::Ok(data_.ConsumeIntegralInRange<int>(0, size));
            case 3: return IoResult::Ok(size + data_.ConsumeIntegralInRange<int>(1, 1000));
            case 4: return IoResult::Ok(data_.ConsumeIntegral<int>());
            default: return IoResult::Ok(size);
        }
    }

    FuzzedDataProvider& data_;
    std::uint32_t productId_;
};

class FuzzedBackend : public BridgeBackend {
public:
    explicit FuzzedBackend(FuzzedDataProvider& data) : data_(data) {}
    std::string_view Name() const override { return "fuzzed"; }
    bool IsSimulated() const override { return true; }
    BackendOpenResult OpenAll() override {
        static constexpr std::uint32_t kIds[] = {kProductBridgeletA, kProductBridgeletA2, kProductBridgeletB,
                                                 kProductBridgeletC, kProductBridgeletD};
        BackendOpenResult result;
        // Each device gets a known bridge product id or an arbitrary 32-bit one. All devices share
        // the test's provider, so their draws interleave with the test's own in call order.
        const int count = data_.ConsumeIntegralInRange<int>(0, 20);
        for (int i = 0; i < count; ++i) {
            const std::uint32_t id = data_.ConsumeBool() ? kIds[data_.ConsumeIntegralInRange<size_t>(0, 4)]
                                                         : data_.ConsumeIntegral<std::uint32_t>();
            result.devices.push_back(std::make_unique<FuzzedDevice>(data_, id));
        }
        return result;
    }

private:
    FuzzedDataProvider& data_;
};

// Aborting makes the fuzzer record the current input as a failing case.
void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    BridgeApi api;
    api.AddBackend(std::make_shared<FuzzedBackend>(data));
    I2cPort port(api);
    int lines = 0;
    // The sleep callback does nothing, so retries and waits cost no real time.
    ChipLink link(port, [&](const LogEvent& e) { lines += e.kind == LogEvent::Kind::Line; },
                  [](std::chrono::milliseconds) {});

    const AdapterSearch search = SearchAdapters(api);
    // At most 20 devices are opened, but the search must never hand out more than kMaxAdapters
    // handles.
    Check(search.adapterHandles.size() <= static_cast<size_t>(kMaxAdapters));
    if (search.adapterHandles.empty()) return 0;
    port.SelectAdapter(search.adapterHandles[data.ConsumeIntegralInRange<size_t>(0, search.adapterHandles.size() - 1)]);

    const std::vector<int> found = port.ScanBus();
    Check(std::is_sorted(found.begin(), found.end()));
    for (int a : found) Check(a >= kFirstScanAddress && a <= kLastScanAddress);

    const ReadReply reply = port.ReadTwo(0xA0);
    // A failed read must not leak partial bytes: all four stay zero.
    if (!reply.replied) Check(reply.bytes == (std::array<std::uint8_t, 4>{}));

    // An even 8-bit address from 2 to 254; a draw of 80 gives 160.
    link.SetAddress8(static_cast<std::uint8_t>(data.ConsumeIntegralInRange<int>(1, 127) * 2));
    std::vector<std::uint8_t> image(static_cast<size_t>(data.ConsumeIntegralInRange<int>(0, 253)), 0x5A);
    const TransferStatus status = link.WriteSequenceToRam(image);
    // Three log lines per four-byte group, rounded up. For example, 10 bytes give (10 + 3) / 4 = 3
    // groups, so 9 lines.
    if (status == TransferStatus::Ok) Check(lines == 3 * static_cast<int>((image.size() + 3) / 4));

    // These run whatever the transfer returned and are checked only for crashes and sanitizer
    // reports.
    link.StoreInRom();
    link.StartSequence();
    link.StopSequence();
    link.SoftResetChip();
    api.bridge_close_all(search.firstHandle);
    port.SelectAdapter(search.firstHandle);  // stale now: must fail quietly
    // A scan through the closed handle must find nothing, even though the fuzzed replies would
    // still answer.
    Check(port.ScanBus().empty());
    return 0;
}
