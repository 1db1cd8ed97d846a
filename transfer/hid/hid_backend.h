// The USB HID backend: Bridgelet adapters through hidapi.
//
// An adapter is one USB device; pipe N is its HID interface N; a report is
// one HID report of the model's size, byte 0 the report identifier. Which USB
// devices are adapters, and of which model, comes from the user's adapter
// configuration (adapter_config.h); the backend reports the library's own
// product identifier of that model (bridge_backend.h).
//
// hidapi's failures (-1, a null device) are converted here, once: the text
// of hid_error is read right after the failing call, before anything else
// can reset it, and travels as IoResult::Fail or as an open problem.
#pragma once

#include <memory>

#include "transfer/bridge_backend.h"
#include "transfer/hid/adapter_config.h"
#include "transfer/hid/hid_calls.h"

namespace fadewise {

class HidBackend : public BridgeBackend {
public:
    HidBackend(std::shared_ptr<HidCalls> calls, AdapterConfig config);

    std::string_view Name() const override { return "usb-hid"; }
    bool IsSimulated() const override { return false; }
    // Enumerates every configured vendor/product pair, groups the HID
    // interfaces into USB devices (by serial number; interfaces without one
    // are grouped in enumeration order, a repeated interface number starting
    // the next device) and opens each interface. A device none of whose
    // interfaces opens is left out with a problem sentence; so is every
    // malformed configuration line, at every open.
    BackendOpenResult OpenAll() override;

private:
    std::shared_ptr<HidCalls> calls_;
    AdapterConfig config_;
};

// The backend for the system's and the user's configuration files
// (adapter_config_sources.h) over the system's hidapi.
std::shared_ptr<BridgeBackend> MakeUserHidBackend();

}  // namespace fadewise
