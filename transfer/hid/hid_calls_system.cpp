/*
 * Implements HidCalls on hidapi. hid_init runs once in the constructor and its success is kept;
 * after a failure Enumerate and OpenPath give nothing and Error gives a fixed sentence, and
 * hid_exit runs on destruction only after a successful init.
 */
#include <hidapi/hidapi.h>

#include "transfer/hid/hid_calls.h"

namespace fadewise {
namespace {

class SystemHidCalls : public HidCalls {
public:
    SystemHidCalls() : initialised_(hid_init() == 0) {}
    ~SystemHidCalls() override {
        if (initialised_) hid_exit();
    }

    std::vector<HidDeviceInfo> Enumerate(std::uint16_t vendorId, std::uint16_t productId) override {
        std::vector<HidDeviceInfo> found;
        if (!initialised_) return found;
        hid_device_info* list = hid_enumerate(vendorId, productId);
        for (hid_device_info* info = list; info != nullptr; info = info->next) {
            HidDeviceInfo entry;
            // hidapi may leave path or serial null; those become empty strings, and the copies
            // outlive hid_free_enumeration below.
            entry.path = info->path ? info->path : "";
            entry.vendorId = info->vendor_id;
            entry.productId = info->product_id;
            entry.serial = info->serial_number ? info->serial_number : L"";
            entry.interfaceNumber = info->interface_number;
            found.push_back(std::move(entry));
        }
        hid_free_enumeration(list);
        return found;
    }

    HidDeviceToken OpenPath(const std::string& path) override {
        if (!initialised_) return nullptr;
        return hid_open_path(path.c_str());
    }

    int Write(HidDeviceToken device, const std::uint8_t* data, std::size_t length) override {
        // Not checked against initialised_: tokens only come from OpenPath, which gives nullptr
        // without an initialised library.
        return hid_write(static_cast<hid_device*>(device), data, length);
    }

    int ReadTimeout(HidDeviceToken device, std::uint8_t* data, std::size_t length, int milliseconds) override {
        return hid_read_timeout(static_cast<hid_device*>(device), data, length, milliseconds);
    }

    std::wstring Error(HidDeviceToken device) override {
        if (!initialised_) return L"the HID library could not be initialised";
        const wchar_t* text = hid_error(static_cast<hid_device*>(device));
        return text ? text : L"";
    }

    void Close(HidDeviceToken device) override {
        // A null token is ignored, so closing one that never opened does nothing.
        if (device) hid_close(static_cast<hid_device*>(device));
    }

private:
    bool initialised_;
};

}  // namespace

std::shared_ptr<HidCalls> MakeSystemHidCalls() { return std::make_shared<SystemHidCalls>(); }

}  // namespace fadewise
