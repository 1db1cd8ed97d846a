/*
 * Simulates Bridgelet adapters with I2C chips for running without hardware. A SimulatedAdapter
 * keeps one adapter's state: chips by 7-bit address, whether I2C mode is on, the reply queued for
 * the next read, and the report and data-write counters the configured faults are keyed on. Write
 * decodes a report and queues a reply; Read hands it out once. SimulatedBackend builds one adapter
 * per setup with a model, and OpenAll wraps each adapter still plugged in into a SimulatedDevice
 * sharing it.
 */
#include "transfer/simulated_backend.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "transfer/chip_registers.h"

namespace fadewise {

SimulatedAdapter::SimulatedAdapter(const AdapterModel& model, std::wstring serial,
                                   const std::vector<std::uint8_t>& chipAddresses, std::vector<SimFault> faults,
                                   int latencyMs)
    : model_(&model), serial_(std::move(serial)), faults_(std::move(faults)), latency_(std::chrono::milliseconds(latencyMs)) {
    // A repeated address keeps the first chip, since emplace does not replace.
    for (std::uint8_t address : chipAddresses) chips_.emplace(address, SimulatedChip(address));
}

SimulatedChip* SimulatedAdapter::Chip(std::uint8_t address7) {
    auto it = chips_.find(address7);
    return it == chips_.end() ? nullptr : &it->second;
}

bool SimulatedAdapter::HasFault(SimFault::Kind kind, int n) const {
    for (const SimFault& fault : faults_)
        if (fault.kind == kind && (kind == SimFault::Kind::Silent || fault.n == n)) return true;
    return false;
}

// The N-th report in either direction is the one at which the adapter
// vanishes; it and everything after it fails.
bool SimulatedAdapter::CountReport() {
    if (unplugged_) return false;
    ++reports_;
    if (HasFault(SimFault::Kind::Unplug, reports_)) unplugged_ = true;
    return !unplugged_;
}

// Sleeps most of the latency and spins the rest: sleep alone overshoots by
// tens of microseconds, which would show up as our overhead in benchmarks.
void SimulatedAdapter::Wait() const {
    // With a latency of 2 ms the thread sleeps until 1.5 ms have passed and spins the last 0.5 ms.
    if (latency_.count() <= 0) return;
    const auto deadline = std::chrono::steady_clock::now() + latency_;
    constexpr auto kSpin = std::chrono::microseconds(500);
    if (latency_ > kSpin) std::this_thread::sleep_until(deadline - kSpin);
    while (std::chrono::steady_clock::now() < deadline) {
    }
}

std::vector<std::uint8_t> SimulatedAdapter::Reply(std::uint8_t id, std::uint8_t status) const {
    // Replies are zero-filled to the model's report size, with the report id in byte 0 and the
    // status in byte 1.
    std::vector<std::uint8_t> reply(static_cast<size_t>(model_->reportSize), 0);
    reply[0] = id;
    reply[1] = status;
    return reply;
}

IoResult SimulatedAdapter::Write(int pipe, std::span<const std::uint8_t> report) {
    // The report is counted before it is checked, so a malformed report still brings the unplug
    // fault closer.
    if (!CountReport()) return IoResult::Fail("the adapter was unplugged");
    Wait();
    const int size = model_->reportSize;
    if (static_cast<int>(report.size()) != size) {
        char why[96];
        std::snprintf(why, sizeof why, "a report of %zu bytes; this adapter takes %d", report.size(), size);
        return IoResult::Fail(why);
    }
    // Reports of the right size on other pipes are accepted but change nothing.
    if (pipe != model_->i2cPipe) return IoResult::Ok(size);
    switch (report[0]) {
        case 0x01:  // I2C mode
            // Any byte 1 other than 0x01 switches I2C mode off.
            i2cMode_ = report[1] == 0x01;
            break;
        case 0x02:
            if (i2cMode_) {
                // A newer request replaces a reply that was never read.
                pending_ = HandleI2cWrite(report);
                pendingPipe_ = pipe;
            }
            break;
        case 0x03:
            if (i2cMode_) {
                pending_ = HandleI2cRead(report);
                pendingPipe_ = pipe;
            }
            break;
        default:
            break;  // unknown report identifiers are ignored, as hardware does
    }
    return IoResult::Ok(size);
}

std::vector<std::uint8_t> SimulatedAdapter::HandleI2cWrite(std::span<const std::uint8_t> report) {
    // Byte 1 0xC4 gives n = 4: address, register and two data bytes, taken from report[4] onward.
    const int n = report[1] - 0xC0;  // bytes on the bus: address, register, data
    const std::uint8_t address8 = report[2];
    SimulatedChip* chip = Chip(static_cast<std::uint8_t>(address8 >> 1));
    // Status 0x80 marks a refused write: a length outside 3 to 6 or beyond the report, a read
    // address, or no chip at that address.
    if (n < 3 || n > 6 || 2 + n > model_->reportSize || (address8 & 0x01) != 0 || chip == nullptr)
        return Reply(0x02, 0x80);

    const std::uint8_t reg = report[3];
    if (reg == REG_SEQUENCE_DATA) {
        // Only writes to REG_SEQUENCE_DATA advance the counter that Nack, NoReply and ChipError
        // faults are keyed on, and each such write closes the probe window.
        ++dataWrites_;
        probeWindow_ = false;
        // A Nack fault refuses the write before the chip sees it.
        if (HasFault(SimFault::Kind::Nack, dataWrites_)) return Reply(0x02, 0x80);
        if (HasFault(SimFault::Kind::NoReply, dataWrites_)) dropNextRead_ = true;
        for (const SimFault& fault : faults_)
            if (fault.kind == SimFault::Kind::ChipError && fault.n == dataWrites_) nextChipError_ = fault.code;
    }
    chip->Write(reg, report.subspan(4, static_cast<size_t>(n - 2)));
    // Writing TRANSFER_OPEN to REG_TRANSFER opens the window in which a Silent fault makes reads
    // fail; any other value closes it.
    if (reg == REG_TRANSFER) probeWindow_ = report[4] == TRANSFER_OPEN;
    return Reply(0x02, static_cast<std::uint8_t>(n));
}

std::vector<std::uint8_t> SimulatedAdapter::HandleI2cRead(std::span<const std::uint8_t> report) {
    const std::uint8_t address8 = report[2];
    SimulatedChip* chip = Chip(static_cast<std::uint8_t>(address8 >> 1));
    // A read must ask for two bytes at a read address of an existing chip.
    if (report[1] != 0x02 || (address8 & 0x01) == 0 || chip == nullptr) return Reply(0x03, 0x80);
    if (probeWindow_ && HasFault(SimFault::Kind::Silent, 0)) return Reply(0x03, 0x80);
    if (dropNextRead_) {
        dropNextRead_ = false;
        // The empty reply makes Read return 0 bytes.
        return {};  // nothing comes back: the next read returns 0
    }
    auto status = chip->Status();
    if (nextChipError_) {
        // A pending chip error replaces the chip's status once, with 0 in the first status byte.
        status = {0, *nextChipError_};
        nextChipError_.reset();
    }
    // Status 0x02 is the bit ScanBusChecked takes as an answer.
    std::vector<std::uint8_t> reply = Reply(0x03, 0x02);
    reply[2] = status[0];
    reply[3] = status[1];
    return reply;
}

IoResult SimulatedAdapter::Read(int pipe, std::span<std::uint8_t> buffer) {
    if (!CountReport()) return IoResult::Fail("the adapter was unplugged");
    Wait();
    // A read on another pipe than the request's, or with nothing queued, returns 0 bytes and drops
    // any queued reply.
    if (!pending_ || pendingPipe_ != pipe || pending_->empty()) {
        pending_.reset();
        return IoResult::Ok(0);
    }
    // Like a HID read: a buffer shorter than the report gets its first bytes.
    const size_t n = std::min(buffer.size(), pending_->size());
    std::copy_n(pending_->begin(), n, buffer.begin());
    pending_.reset();
    return IoResult::Ok(static_cast<int>(n));
}

namespace {

// One open of a simulated adapter. It shares the adapter with every other
// open, exactly as two handles of one USB device reach the same hardware.
class SimulatedDevice : public BridgeDevice {
public:
    explicit SimulatedDevice(std::shared_ptr<SimulatedAdapter> adapter) : adapter_(std::move(adapter)) {}
    std::uint32_t ProductId() const override { return adapter_->Model().productId; }
    std::wstring Serial() const override { return adapter_->Serial(); }
    void SetTimeout(int milliseconds) override { adapter_->SetTimeout(milliseconds); }
    IoResult Write(int pipe, std::span<const std::uint8_t> report) override { return adapter_->Write(pipe, report); }
    IoResult Read(int pipe, std::span<std::uint8_t> buffer) override { return adapter_->Read(pipe, buffer); }

private:
    std::shared_ptr<SimulatedAdapter> adapter_;
};

std::wstring MakeSerial(int position, const AdapterModel& model) {
    wchar_t buffer[16];
    // Positions wrap at 100; position 3 with letter D gives "SIM03D".
    std::swprintf(buffer, 16, L"SIM%02d", position % 100);
    std::wstring serial = buffer;
    for (char c : model.letter) serial += static_cast<wchar_t>(c);
    return serial;
}

}  // namespace

SimulatedBackend::SimulatedBackend(const SimulationConfig& config) {
    int position = 0;
    for (const SimulatedAdapterSetup& adapter : config.adapters) {
        // Setups without a model are counted too, so serials keep the list's numbering: A, none, B
        // give SIM01 and SIM03 followed by their letters.
        ++position;
        if (!adapter.model) continue;
        adapters_.push_back(std::make_shared<SimulatedAdapter>(*adapter.model, MakeSerial(position, *adapter.model),
                                                               adapter.chipAddresses, config.faults, config.latencyMs));
    }
}

BackendOpenResult SimulatedBackend::OpenAll() {
    BackendOpenResult result;
    for (const auto& adapter : adapters_)
        if (!adapter->Unplugged()) result.devices.push_back(std::make_unique<SimulatedDevice>(adapter));
    return result;
}

}  // namespace fadewise
