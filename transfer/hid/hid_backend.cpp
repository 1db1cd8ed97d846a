/*
 * Turns the adapter configuration into open BridgeDevices over HidCalls. OpenAll enumerates each
 * configured vendor and product pair, GroupInterfaces folds the enumerated HID interfaces into USB
 * devices, and each device's interfaces are opened into a map from interface number to token that
 * becomes a HidDevice. Every HidDevice shares the backend's HidCalls, so the library stays usable
 * while any device lives, and it closes its own tokens when destroyed.
 */
#include "transfer/hid/hid_backend.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "transfer/bridge_api.h"
#include "transfer/hid/adapter_config_sources.h"

namespace fadewise {
namespace {

std::string ErrorText(HidCalls& calls, HidDeviceToken device, const char* fallback) {
    // The wide hid_error text is converted with SerialToUtf8; an empty text falls back to the
    // caller's fixed sentence.
    std::string text = SerialToUtf8(calls.Error(device).c_str());
    return text.empty() ? fallback : text;
}

class HidDevice : public BridgeDevice {
public:
    HidDevice(std::shared_ptr<HidCalls> calls, std::uint32_t productId, std::wstring serial,
              std::map<int, HidDeviceToken> pipes)
        : calls_(std::move(calls)), productId_(productId), serial_(std::move(serial)), pipes_(std::move(pipes)) {}
    // Each token came from one OpenPath call and is closed once here; copying is deleted so no
    // second object closes them again.
    ~HidDevice() override {
        for (auto& [pipe, token] : pipes_) calls_->Close(token);
    }
    HidDevice(const HidDevice&) = delete;
    HidDevice& operator=(const HidDevice&) = delete;

    std::uint32_t ProductId() const override { return productId_; }
    std::wstring Serial() const override { return serial_; }
    // Negative values are clamped to 0, so hid_read_timeout never receives -1, which hidapi takes
    // as waiting without limit.
    void SetTimeout(int milliseconds) override { timeoutMs_ = std::max(0, milliseconds); }

    IoResult Write(int pipe, std::span<const std::uint8_t> report) override {
        HidDeviceToken token = Pipe(pipe);
        // A pipe number with no opened interface fails without a hidapi call.
        if (!token) return IoResult::Fail("the adapter has no HID interface " + std::to_string(pipe));
        const int n = calls_->Write(token, report.data(), report.size());
        if (n < 0) return IoResult::Fail(ErrorText(*calls_, token, "HID write failed"));
        return IoResult::Ok(n);
    }

    IoResult Read(int pipe, std::span<std::uint8_t> buffer) override {
        HidDeviceToken token = Pipe(pipe);
        if (!token) return IoResult::Fail("the adapter has no HID interface " + std::to_string(pipe));
        const int n = calls_->ReadTimeout(token, buffer.data(), buffer.size(), timeoutMs_);
        if (n < 0) return IoResult::Fail(ErrorText(*calls_, token, "HID read failed"));
        return IoResult::Ok(n);
    }

private:
    HidDeviceToken Pipe(int pipe) const {
        auto it = pipes_.find(pipe);
        return it == pipes_.end() ? nullptr : it->second;
    }

    std::shared_ptr<HidCalls> calls_;
    std::uint32_t productId_;
    std::wstring serial_;
    std::map<int, HidDeviceToken> pipes_;
    int timeoutMs_ = 500;
};

struct UsbDevice {
    std::wstring serial;
    std::vector<HidDeviceInfo> interfaces;
};

std::vector<UsbDevice> GroupInterfaces(const std::vector<HidDeviceInfo>& infos) {
    std::vector<UsbDevice> devices;
    std::map<std::wstring, size_t> bySerial;
    long anonymous = -1;  // index of the serial-less device being filled
    for (const HidDeviceInfo& info : infos) {
        if (!info.serial.empty()) {
            // An interface with a serial joins the device first seen with that serial, wherever it
            // stands in the list.
            auto [it, added] = bySerial.emplace(info.serial, devices.size());
            if (added) devices.push_back(UsbDevice{info.serial, {}});
            devices[it->second].interfaces.push_back(info);
            continue;
        }
        // Serial-less interfaces fill one device until an interface number repeats: numbers 0, 1,
        // 0, 1 give two devices with interfaces 0 and 1 each.
        bool startNew = anonymous < 0;
        if (!startNew) {
            for (const HidDeviceInfo& seen : devices[static_cast<size_t>(anonymous)].interfaces)
                if (seen.interfaceNumber == info.interfaceNumber) startNew = true;
        }
        if (startNew) {
            anonymous = static_cast<long>(devices.size());
            devices.push_back(UsbDevice{});
        }
        devices[static_cast<size_t>(anonymous)].interfaces.push_back(info);
    }
    return devices;
}

// Opening fails for an ordinary user mostly because the device belongs to
// root: the rule that hands it to the user at the seat is one command away.
constexpr const char* kUdevHint =
    " (without root, install the udev rule: fadewise-cli udev-rule | sudo tee /etc/udev/rules.d/70-fadewise.rules"
    " && sudo udevadm control --reload-rules && sudo udevadm trigger)";

std::string IdText(std::uint16_t vendor, std::uint16_t product) {
    char text[16];
    // Vendor 0x1234 and product 0x5678 give "1234:5678", nine characters in a sixteen-byte buffer.
    std::snprintf(text, sizeof text, "%04x:%04x", vendor, product);
    return text;
}

}  // namespace

HidBackend::HidBackend(std::shared_ptr<HidCalls> calls, AdapterConfig config)
    : calls_(std::move(calls)), config_(std::move(config)) {}

BackendOpenResult HidBackend::OpenAll() {
    BackendOpenResult result;
    // The configuration problems are copied into every result, since the config is kept and
    // OpenAll may run again.
    result.problems = config_.problems;
    if (!calls_) return result;
    for (const AdapterConfigEntry& entry : config_.entries) {
        for (UsbDevice& usb : GroupInterfaces(calls_->Enumerate(entry.vendorId, entry.productId))) {
            std::map<int, HidDeviceToken> pipes;
            for (const HidDeviceInfo& info : usb.interfaces) {
                // An interface number already opened for this device is not opened a second time.
                if (pipes.count(info.interfaceNumber) != 0) continue;
                HidDeviceToken token = calls_->OpenPath(info.path);
                if (!token) {
                    // Passing nullptr reads the error of the last open, so it must come before any
                    // other hidapi call.
                    const std::string why = ErrorText(*calls_, nullptr, "could not open");
                    result.problems.push_back(std::string(entry.model->name) + " " +
                                              IdText(entry.vendorId, entry.productId) + " at " + info.path + ": " +
                                              why + kUdevHint);
                    continue;
                }
                pipes.emplace(info.interfaceNumber, token);
            }
            // A device with no opened interface is dropped; each failed open already left a
            // problem.
            if (pipes.empty()) continue;
            // The device reports the model's own product id, not the USB product id of the
            // configuration line.
            result.devices.push_back(
                std::make_unique<HidDevice>(calls_, entry.model->productId, usb.serial, std::move(pipes)));
        }
    }
    return result;
}

std::shared_ptr<BridgeBackend> MakeUserHidBackend() {
    return std::make_shared<HidBackend>(MakeSystemHidCalls(), LoadAdapterConfigs(DefaultAdapterConfigPlaces()));
}

}  // namespace fadewise
