// The simulated backend: Bridgelet adapters with Lanternix chips on their
// buses, entirely in memory. It is the reference example of a backend; a new
// one (another USB stack, a network bridge) follows the same shape:
//
//   1. A "hardware" object that outlives opens (here SimulatedAdapter). A
//      repeated bridge_open_all must hand out new devices that reach the same
//      hardware, so state such as a chip's RAM survives a new search.
//   2. A BridgeDevice per open that forwards to the hardware and converts
//      every failure into IoResult::Fail with a sentence, at this boundary.
//   3. A BridgeBackend whose OpenAll lists the hardware that is present now
//      and says IsSimulated() honestly.
//
// The adapters answer deterministically, so logs and traces can be compared
// byte for byte:
//  - I2C mode report 01 01 00 / 01 00 00: switches I2C mode; no reply.
//    Without I2C mode, write and read reports get no reply.
//  - Write report 02 C0+n ADDR8 REG DATA...: reply 02 n (bytes put on the
//    bus, address included) when a chip at ADDR8 acknowledges, else 02 80.
//  - Read request 03 02 ADDR8|1: reply 03 02 S0 S1 with the chip's status
//    when one answers, else 03 80.
//  - Replies are whole reports of the model's size, zero beyond the bytes
//    named. A read with nothing to deliver returns 0 at once (a real adapter
//    would wait out the time-out).
//  - Reports must have the model's size; others fail as not sent. Reports on
//    a pipe other than the model's I2C pipe are taken and never answered.
//
// Faults (SimFault) count per adapter from its creation, so each fires once.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "transfer/bridge_backend.h"
#include "transfer/simulated_chip.h"
#include "transfer/simulation_setup.h"

namespace fadewise {

class SimulatedAdapter {
public:
    SimulatedAdapter(const AdapterModel& model, std::wstring serial, const std::vector<std::uint8_t>& chipAddresses,
                     std::vector<SimFault> faults, int latencyMs);

    const AdapterModel& Model() const { return *model_; }
    const std::wstring& Serial() const { return serial_; }
    bool Unplugged() const { return unplugged_; }
    bool I2cMode() const { return i2cMode_; }
    int TimeoutMs() const { return timeoutMs_; }
    // nullptr when no chip sits at that 7-bit address.
    SimulatedChip* Chip(std::uint8_t address7);

    void SetTimeout(int milliseconds) { timeoutMs_ = milliseconds; }
    IoResult Write(int pipe, std::span<const std::uint8_t> report);
    IoResult Read(int pipe, std::span<std::uint8_t> buffer);

private:
    bool CountReport();  // false once unplugged
    void Wait() const;
    std::vector<std::uint8_t> Reply(std::uint8_t id, std::uint8_t status) const;
    std::vector<std::uint8_t> HandleI2cWrite(std::span<const std::uint8_t> report);
    std::vector<std::uint8_t> HandleI2cRead(std::span<const std::uint8_t> report);
    bool HasFault(SimFault::Kind kind, int n) const;

    const AdapterModel* model_;
    std::wstring serial_;
    std::map<std::uint8_t, SimulatedChip> chips_;
    std::vector<SimFault> faults_;
    std::chrono::microseconds latency_;
    int timeoutMs_ = 0;
    bool i2cMode_ = false;
    bool unplugged_ = false;
    int reports_ = 0;
    int dataWrites_ = 0;
    bool probeWindow_ = false;       // a transfer was just opened, no data yet
    bool dropNextRead_ = false;      // noreply fault armed
    std::optional<std::uint8_t> nextChipError_;
    std::optional<std::vector<std::uint8_t>> pending_;
    int pendingPipe_ = 0;
};

class SimulatedBackend : public BridgeBackend {
public:
    // Serials are "SIM" + the adapter's position (two digits) + its model
    // letter: stable for the same configuration, distinct within it.
    explicit SimulatedBackend(const SimulationConfig& config);

    std::string_view Name() const override { return "simulated"; }
    bool IsSimulated() const override { return true; }
    BackendOpenResult OpenAll() override;

    int AdapterCount() const { return static_cast<int>(adapters_.size()); }
    SimulatedAdapter& Adapter(int index) { return *adapters_[static_cast<size_t>(index)]; }

private:
    std::vector<std::shared_ptr<SimulatedAdapter>> adapters_;
};

}  // namespace fadewise
