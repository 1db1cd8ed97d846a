// bridgeapi: the adapter library's nine operations, the only way the program
// reaches Bridgelet adapters.
//
// Backends are registered explicitly with AddBackend (no self-registration);
// bridge_open_all asks them in registration order and lists their adapters
// one after the other.
//
// Handles: an AdapterHandle is an opaque number, never a pointer into the
// library, so a stale handle (after bridge_close_all, or from an adapter
// that vanished) is recognised and every call on it fails harmlessly:
// product id 0, empty serial, 0 bytes written or read.
//
// Threads: one BridgeApi is used by one thread at a time (the transfer
// dialog's worker, or the CLI). It keeps no global state; the trace hook is
// called on the calling thread, synchronously, for every report.
//
// Nothing here throws. The byte counts follow the library's contract; the
// reason for the last failure is available from LastError().
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "transfer/bridge_backend.h"

namespace fadewise {

struct AdapterHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const AdapterHandle&) const = default;
};

// The serial buffer of bridge_serial: nine characters and the terminator.
inline constexpr int kSerialBufferChars = 10;

struct TraceEvent {
    enum class Direction { Write, Read };
    Direction direction = Direction::Write;
    AdapterHandle handle;
    int pipe = 0;
    // Write: the report as handed to bridge_write. Read: the whole buffer
    // after the read, including bytes the read did not fill.
    std::span<const std::uint8_t> bytes;
    int count = 0;  // what the call returned
};
using TraceHook = std::function<void(const TraceEvent&)>;

// "write pipe=P XX XX ..." or "read pipe=P n=COUNT XX XX ...".
std::string FormatTraceLine(const TraceEvent& event);

// A wide serial as UTF-8 (serials are short ASCII in practice).
std::string SerialToUtf8(const wchar_t* text);

class BridgeApi {
public:
    BridgeApi();
    ~BridgeApi();
    BridgeApi(const BridgeApi&) = delete;
    BridgeApi& operator=(const BridgeApi&) = delete;

    void AddBackend(std::shared_ptr<BridgeBackend> backend);
    void SetTraceHook(TraceHook hook) { trace_ = std::move(hook); }

    // The nine operations.
    AdapterHandle bridge_open_all();
    int bridge_count() const;
    AdapterHandle bridge_handle_at(int index) const;  // index 1..count; null outside
    std::uint32_t bridge_product_id(AdapterHandle handle) const;
    void bridge_serial(AdapterHandle handle, std::span<wchar_t, kSerialBufferChars> buffer) const;
    void bridge_set_timeout(AdapterHandle handle, int milliseconds);
    int bridge_write(AdapterHandle handle, int pipe, std::span<const std::uint8_t> bytes);
    int bridge_read(AdapterHandle handle, int pipe, std::span<std::uint8_t> buffer);
    // Closes the adapters of the open that returned `first` and of every
    // earlier open still alive: the dialog keeps a handle of an earlier open
    // as its chosen adapter and knows only the last first handle. A null
    // handle (the last open found nothing) closes everything still open.
    void bridge_close_all(AdapterHandle first);

    // Beyond the library's operations.
    bool IsSimulated(AdapterHandle handle) const;
    // What the backends said at the last bridge_open_all about adapters they
    // could not offer.
    const std::vector<std::string>& OpenProblems() const { return openProblems_; }
    const std::string& LastError() const { return lastError_; }
    // Grows by one with every failed call (LastError then says why), so a
    // caller can tell a failure from a read that merely timed out.
    std::uint64_t FailureCount() const { return failures_; }

private:
    struct Adapter {
        std::unique_ptr<BridgeDevice> device;
        std::uint64_t openId = 0;
        bool simulated = false;
    };
    BridgeDevice* Find(AdapterHandle handle) const;
    void SetError(std::string why) {
        lastError_ = std::move(why);
        ++failures_;
    }
    void Trace(TraceEvent::Direction direction, AdapterHandle handle, int pipe,
               std::span<const std::uint8_t> bytes, int count);

    std::vector<std::shared_ptr<BridgeBackend>> backends_;
    std::map<std::uint64_t, Adapter> adapters_;
    std::vector<AdapterHandle> lastOpen_;
    std::vector<std::string> openProblems_;
    std::uint64_t nextId_ = 1;
    std::uint64_t openCounter_ = 0;
    TraceHook trace_;
    std::string lastError_;
    std::uint64_t failures_ = 0;
};

}  // namespace fadewise
