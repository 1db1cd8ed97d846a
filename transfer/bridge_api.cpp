/*
 * Implements the adapter library's operations over the registered backends. bridge_open_all puts
 * the devices of every backend into a map keyed by handle number, and tags each device with the
 * number of the open that found it. The other operations look the handle up in that map before
 * they touch a device. Failed reads and writes record a sentence and raise the failure count
 * through SetError, and every read and write is passed to the trace hook whatever its outcome.
 */
#include "transfer/bridge_api.h"

#include <algorithm>
#include <cstdio>

namespace fadewise {

// A read line shows the returned count before the bytes, because the bytes listed are the whole
// buffer and not only the part the read filled.
std::string FormatTraceLine(const TraceEvent& event) {
    std::string line = event.direction == TraceEvent::Direction::Write ? "write" : "read";
    line += " pipe=" + std::to_string(event.pipe);
    if (event.direction == TraceEvent::Direction::Read) line += " n=" + std::to_string(event.count);
    char hex[4];
    for (std::uint8_t byte : event.bytes) {
        std::snprintf(hex, sizeof hex, " %02X", byte);
        line += hex;
    }
    return line;
}

std::string SerialToUtf8(const wchar_t* text) {
    std::string out;
    // A null pointer gives an empty string. Each wide character is encoded on its own, so a lone
    // surrogate half, like any value above U+10FFFF, becomes U+FFFD. For example L'é' (0xE9) gives
    // the two bytes C3 A9.
    for (; text != nullptr && *text != L'\0'; ++text) {
        auto c = static_cast<std::uint32_t>(*text);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

BridgeApi::BridgeApi() = default;
BridgeApi::~BridgeApi() = default;

void BridgeApi::AddBackend(std::shared_ptr<BridgeBackend> backend) {
    if (backend) backends_.push_back(std::move(backend));
}

AdapterHandle BridgeApi::bridge_open_all() {
    // Each call starts a new open number and a new list. Adapters of earlier opens stay in
    // adapters_ until bridge_close_all. Handle numbers only rise, so a stale handle fails the
    // lookup instead of reaching a newer device.
    const std::uint64_t openId = ++openCounter_;
    lastOpen_.clear();
    openProblems_.clear();
    for (const auto& backend : backends_) {
        BackendOpenResult result = backend->OpenAll();
        for (auto& problem : result.problems) openProblems_.push_back(std::move(problem));
        for (auto& device : result.devices) {
            if (!device) continue;
            const AdapterHandle handle{nextId_++};
            adapters_[handle.id] = Adapter{std::move(device), openId, backend->IsSimulated()};
            lastOpen_.push_back(handle);
        }
    }
    // Returns the first handle of this open, or a null handle when no backend offered a device.
    return lastOpen_.empty() ? AdapterHandle{} : lastOpen_.front();
}

int BridgeApi::bridge_count() const { return static_cast<int>(lastOpen_.size()); }

AdapterHandle BridgeApi::bridge_handle_at(int index) const {
    // The index is one-based: with three adapters, 1 gives the first and 3 the last, while 0 or 4
    // give a null handle.
    if (index < 1 || index > bridge_count()) return {};
    return lastOpen_[static_cast<size_t>(index - 1)];
}

BridgeDevice* BridgeApi::Find(AdapterHandle handle) const {
    auto it = adapters_.find(handle.id);
    return it == adapters_.end() ? nullptr : it->second.device.get();
}

std::uint32_t BridgeApi::bridge_product_id(AdapterHandle handle) const {
    BridgeDevice* device = Find(handle);
    return device ? device->ProductId() : 0;
}

void BridgeApi::bridge_serial(AdapterHandle handle, std::span<wchar_t, kSerialBufferChars> buffer) const {
    std::fill(buffer.begin(), buffer.end(), L'\0');
    BridgeDevice* device = Find(handle);
    if (!device) return;
    const std::wstring serial = device->Serial();
    // At most nine characters are copied, so the last slot keeps the zero written by the fill. A
    // longer serial is cut short.
    const size_t n = std::min(serial.size(), buffer.size() - 1);
    std::copy_n(serial.begin(), n, buffer.begin());
}

void BridgeApi::bridge_set_timeout(AdapterHandle handle, int milliseconds) {
    if (BridgeDevice* device = Find(handle)) device->SetTimeout(milliseconds);
}

void BridgeApi::Trace(TraceEvent::Direction direction, AdapterHandle handle, int pipe,
                      std::span<const std::uint8_t> bytes, int count) {
    if (!trace_) return;
    trace_(TraceEvent{direction, handle, pipe, bytes, count});
}

int BridgeApi::bridge_write(AdapterHandle handle, int pipe, std::span<const std::uint8_t> bytes) {
    int sent = 0;
    if (BridgeDevice* device = Find(handle)) {
        IoResult result = device->Write(pipe, bytes);
        if (result.count < 0) {
            SetError(std::move(result.error));
        } else if (result.count > static_cast<int>(bytes.size())) {
            SetError("the adapter reported more bytes sent than the report holds");
        } else {
            sent = result.count;
        }
    } else {
        SetError("no such adapter (closed or never opened)");
    }
    // The call is traced whatever happened, so the trace has one line per attempt, failed ones
    // included.
    Trace(TraceEvent::Direction::Write, handle, pipe, bytes, sent);
    return sent;
}

int BridgeApi::bridge_read(AdapterHandle handle, int pipe, std::span<std::uint8_t> buffer) {
    int received = 0;
    if (BridgeDevice* device = Find(handle)) {
        IoResult result = device->Read(pipe, buffer);
        if (result.count < 0) {
            SetError(std::move(result.error));
        } else if (result.count > static_cast<int>(buffer.size())) {
            // A backend that claims more than the buffer holds cannot be
            // trusted with any of it.
            SetError("the adapter reported more bytes than the buffer holds");
        } else {
            received = result.count;
        }
    } else {
        SetError("no such adapter (closed or never opened)");
    }
    Trace(TraceEvent::Direction::Read, handle, pipe, buffer, received);
    return received;
}

void BridgeApi::bridge_close_all(AdapterHandle first) {
    // A null handle covers every open so far; any other handle covers the opens up to the one that
    // returned it. For example, after opens 1, 2 and 3, the first handle of open 2 closes opens 1
    // and 2 and leaves open 3 alive.
    std::uint64_t upTo = openCounter_;
    if (first) {
        auto it = adapters_.find(first.id);
        if (it == adapters_.end()) return;  // already closed
        upTo = it->second.openId;
    }
    std::erase_if(adapters_, [upTo](const auto& entry) { return entry.second.openId <= upTo; });
    // The open list drops the handles just closed, so bridge_count and bridge_handle_at never
    // return a closed adapter.
    std::erase_if(lastOpen_, [this](AdapterHandle h) { return adapters_.find(h.id) == adapters_.end(); });
}

bool BridgeApi::IsSimulated(AdapterHandle handle) const {
    auto it = adapters_.find(handle.id);
    return it != adapters_.end() && it->second.simulated;
}

}  // namespace fadewise
