// I2cPort: I2C writes and reads over the chosen Bridgelet adapter, in the
// report layout of its model.
//
// Reports are built in a zeroed buffer of the model's size and sent on the
// model's I2C pipe; every write or read request is followed by one read of a
// report of the same size on the same pipe. The transport judges only what
// the contract below says and logs nothing; callers (ChipLink, the transfer
// dialog, the CLI) decide what a result means.
//
// A read that returns fewer bytes than the report size counts as no reply:
// the buffer then still holds the request, and those stale bytes must never
// pass for an answer.
//
// One thread at a time; every call blocks until the library returns.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "transfer/adapter_model.h"
#include "transfer/bridge_api.h"

namespace fadewise {

enum class WriteResult : int {
    Ok = 1,          // report sent, whole acknowledgement read
    ShortReply = 2,  // report sent, the acknowledgement was missing or short
    NotSent = 4,     // the report did not go out (or there is no adapter); nothing read
};

struct WriteOutcome {
    WriteResult result = WriteResult::NotSent;
    // Byte 1 of the acknowledgement (bit 7 set: the I2C write failed).
    // Only meaningful when result is Ok; 0 otherwise.
    std::uint8_t ack = 0;
    // The write went through: whole acknowledgement without bit 7.
    bool Succeeded() const { return result == WriteResult::Ok && (ack & 0x80) == 0; }
};

struct ReadReply {
    bool replied = false;                // a whole report came back
    std::array<std::uint8_t, 4> bytes{};  // reply bytes 0..3; all 0 without a reply
};

// A bus scan, and whether it probed every address.
struct ScanResult {
    std::vector<int> found;  // the addresses that answered, ascending
    bool complete = true;
    int stoppedAt = 0;       // !complete: the address whose probe failed
    std::string error;       // !complete: the library's reason
};

// "Bus scan stopped at address 0x2A: <reason>", for a scan cut short.
std::string DescribeCutScan(const ScanResult& scan);

inline constexpr int kReadTimeoutMs = 500;
inline constexpr int kFirstScanAddress = 1;
inline constexpr int kLastScanAddress = 127;

class I2cPort {
public:
    explicit I2cPort(BridgeApi& api) : api_(api) {}

    // A new opening of the dialog: no report size yet, pipe 1. The held
    // handle and product identifier carry over.
    void ResetForOpening();
    // The library that gave the held handle was closed: drop the handle
    // without sending anything, so no later choice reports through it.
    void ForgetAdapter();

    // Switches the held adapter (if any, and of a known model) out of I2C
    // mode, holds `handle`, switches it into I2C mode, sets the read
    // time-out to 500 ms. Choosing the held adapter again sends off, then on.
    void SelectAdapter(AdapterHandle handle);
    void SetI2cMode(bool on);

    // address8 is the 8-bit write address (7-bit address x 2). `data` holds
    // 1 to 4 bytes; any other length is NotSent without a report.
    WriteOutcome WriteRegister(std::uint8_t address8, std::uint8_t reg, std::span<const std::uint8_t> data);
    WriteOutcome WriteRegister(std::uint8_t address8, std::uint8_t reg, std::initializer_list<std::uint8_t> data) {
        return WriteRegister(address8, reg, std::span<const std::uint8_t>(data.begin(), data.size()));
    }
    ReadReply ReadTwo(std::uint8_t address8);

    // Probes the 7-bit addresses 1..127 in order and gives those that
    // answered, ascending; calls progress(a) after probing a. Without a held
    // adapter of a known model it probes nothing and gives an empty list.
    // A probe whose report does not go out whole, or whose reply read fails
    // (the adapter is gone; not a mere time-out), ends the scan there: the
    // list is then incomplete and must not be shown as the bus's devices.
    ScanResult ScanBusChecked(const std::function<void(int)>& progress = {});
    // The list of ScanBusChecked, complete or not.
    std::vector<int> ScanBus(const std::function<void(int)>& progress = {}) { return ScanBusChecked(progress).found; }

    AdapterHandle Handle() const { return handle_; }
    std::uint32_t ProductId() const { return productId_; }
    const AdapterModel* Model() const { return FindAdapterModel(productId_); }
    int ReportSize() const { return reportSize_; }
    int Pipe() const { return pipe_; }

private:
    void SendMode(AdapterHandle handle, const AdapterModel& model, bool on);

    BridgeApi& api_;
    AdapterHandle handle_;
    std::uint32_t productId_ = 0;
    int reportSize_ = 0;
    int pipe_ = 1;
};

}  // namespace fadewise
