// The handful of hidapi calls the USB HID backend makes, behind an interface
// so that enumeration, grouping and error handling are tested without a
// device. MakeSystemHidCalls gives the real one (hidraw on Linux).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fadewise {

// One entry of hid_enumerate: one HID interface of a USB device.
struct HidDeviceInfo {
    std::string path;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::wstring serial;
    int interfaceNumber = -1;
};

using HidDeviceToken = void*;  // a hid_device*, opaque to the backend

class HidCalls {
public:
    virtual ~HidCalls() = default;
    // hid_enumerate for one vendor and product id, freed before returning.
    virtual std::vector<HidDeviceInfo> Enumerate(std::uint16_t vendorId, std::uint16_t productId) = 0;
    // hid_open_path; nullptr on failure.
    virtual HidDeviceToken OpenPath(const std::string& path) = 0;
    // hid_write / hid_read_timeout: bytes moved, -1 on failure.
    virtual int Write(HidDeviceToken device, const std::uint8_t* data, std::size_t length) = 0;
    virtual int ReadTimeout(HidDeviceToken device, std::uint8_t* data, std::size_t length, int milliseconds) = 0;
    // hid_error: the text of the last failure on `device` (nullptr: of the
    // last open or enumeration). Valid only right after the failing call.
    virtual std::wstring Error(HidDeviceToken device) = 0;
    virtual void Close(HidDeviceToken device) = 0;
};

// hidapi initialised once; released with the last reference.
std::shared_ptr<HidCalls> MakeSystemHidCalls();

}  // namespace fadewise
