// What a backend of the adapter library implements.
//
// BridgeApi (bridge_api.h) is the one door to adapters; it owns handles,
// the trace and error bookkeeping. A backend only finds adapters and moves
// reports. To write a new backend, read simulated_backend.h/.cpp: it is the
// annotated reference.
//
// Contract for every backend:
//  - Nothing here throws. Failures come back as IoResult with count -1 and
//    an error sentence, converted once at the backend's own boundary (for a
//    C library: read its error text right after the failing call).
//  - OpenAll may be called again while devices of an earlier call are still
//    alive; both sets must keep working (the transfer dialog keeps its chosen
//    adapter across a new search).
//  - A device is used from one thread at a time, never concurrently.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fadewise {

// Product identifiers the library gives each Bridgelet model. They are the
// library's own numbers; the HID backend maps USB identifiers onto them
// through the user's adapter configuration.
enum BridgeProductId : std::uint32_t {
    kProductBridgeletA = 0x1D500001,
    kProductBridgeletA2 = 0x1D500101,  // Bridgelet-A under its second identifier
    kProductBridgeletB = 0x1D500002,
    kProductBridgeletC = 0x1D500003,
    kProductBridgeletD = 0x1D500004,
};

struct IoResult {
    int count = 0;      // bytes moved; -1 when the call failed
    std::string error;  // why, when count is -1
    static IoResult Ok(int n) { return {n, {}}; }
    static IoResult Fail(std::string why) { return {-1, std::move(why)}; }
};

// One opened adapter. Pipes are the adapter's interface numbers.
class BridgeDevice {
public:
    virtual ~BridgeDevice() = default;
    virtual std::uint32_t ProductId() const = 0;
    virtual std::wstring Serial() const = 0;
    virtual void SetTimeout(int milliseconds) = 0;
    // Sends one report; the count is the number of bytes that went out.
    virtual IoResult Write(int pipe, std::span<const std::uint8_t> report) = 0;
    // Waits up to the time-out for one report; 0 when none came.
    virtual IoResult Read(int pipe, std::span<std::uint8_t> buffer) = 0;
};

struct BackendOpenResult {
    std::vector<std::unique_ptr<BridgeDevice>> devices;
    // Sentences for the user about adapters that could not be offered
    // (a bad configuration line, a device without access rights).
    std::vector<std::string> problems;
};

class BridgeBackend {
public:
    virtual ~BridgeBackend() = default;
    virtual std::string_view Name() const = 0;
    // Capability flag: the adapters are not hardware. Callers never guess
    // this from names or serials.
    virtual bool IsSimulated() const = 0;
    virtual BackendOpenResult OpenAll() = 0;
};

}  // namespace fadewise
