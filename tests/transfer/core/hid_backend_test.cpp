/*
 * Tests HidBackend, which opens the hidapi devices named in an adapter configuration and offers
 * them to BridgeApi as adapters. FakeHidCalls serves a fixed device list and records opens,
 * closes, writes and read timeouts. The tests check three things: that HID interfaces sharing a
 * serial become one adapter whose pipes map to interface numbers; that hidapi's error text reaches
 * OpenProblems and LastError; and that an empty configuration opens nothing.
 */
#include "transfer/hid/hid_backend.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "transfer/adapter_search.h"
#include "transfer/bridge_api.h"
#include "transfer/i2c_port.h"

namespace fadewise {
namespace {

// hidapi as the backend sees it. Like the real library, any call resets the
// error text, so a backend that does not read it right after the failure
// loses it.
class FakeHidCalls : public HidCalls {
public:
    // Returns the listed devices whose vendor and product both match, in list order.
    std::vector<HidDeviceInfo> Enumerate(std::uint16_t vendorId, std::uint16_t productId) override {
        error_.clear();
        std::vector<HidDeviceInfo> out;
        for (const auto& info : devices)
            if (info.vendorId == vendorId && info.productId == productId) out.push_back(info);
        return out;
    }
    // A refused path sets an error text and returns null. Otherwise the token is the 1-based
    // position in paths, so reopening a path gives a new token; paths keeps every opening and open
    // only those not yet closed.
    HidDeviceToken OpenPath(const std::string& path) override {
        error_.clear();
        if (refused.count(path)) {
            error_ = L"Permission denied";
            return nullptr;
        }
        open.insert(path);
        paths.push_back(path);
        return reinterpret_cast<HidDeviceToken>(paths.size());
    }
    // Records every write with its path, even when failIo makes it fail.
    int Write(HidDeviceToken device, const std::uint8_t* data, std::size_t length) override {
        error_.clear();
        writes.emplace_back(Path(device), std::vector<std::uint8_t>(data, data + length));
        if (failIo) {
            error_ = L"Broken pipe";
            return -1;
        }
        return static_cast<int>(length);
    }
    // Copies at most length bytes of reply and returns how many. lastTimeout keeps the timeout of
    // the latest read.
    int ReadTimeout(HidDeviceToken device, std::uint8_t* data, std::size_t length, int milliseconds) override {
        error_.clear();
        lastTimeout = milliseconds;
        if (failIo) {
            error_ = L"No such device";
            return -1;
        }
        (void)device;
        const size_t n = std::min(length, reply.size());
        std::copy_n(reply.begin(), n, data);
        return static_cast<int>(n);
    }
    std::wstring Error(HidDeviceToken) override { return error_; }
    void Close(HidDeviceToken device) override {
        error_.clear();
        open.erase(Path(device));
    }

    // Turns a token back into its path by undoing OpenPath's 1-based numbering.
    std::string Path(HidDeviceToken device) const { return paths[reinterpret_cast<std::size_t>(device) - 1]; }

    std::vector<HidDeviceInfo> devices;
    std::set<std::string> refused;
    std::set<std::string> open;
    std::vector<std::string> paths;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> writes;
    std::vector<std::uint8_t> reply;
    bool failIo = false;
    int lastTimeout = -1;

private:
    std::wstring error_;
};

AdapterConfig Config(const char* text) { return ParseAdapterConfig(text, "adapters.conf"); }

// The two interfaces of serial D-001 form one adapter, the two A devices without serials stay two,
// and the unconfigured 0x9999 device is skipped, which leaves three handles. Entries are sorted by
// text, so A comes first and D last.
TEST(HidBackendTest, InterfacesOfOneUsbDeviceBecomeOneAdapterWithPipes) {
    auto calls = std::make_shared<FakeHidCalls>();
    calls->devices = {
        {"/dev/hidraw0", 0x1234, 0x0004, L"D-001", 1},
        {"/dev/hidraw1", 0x1234, 0x0004, L"D-001", 2},
        {"/dev/hidraw2", 0x1234, 0x0001, L"", 1},   // two A without serials
        {"/dev/hidraw3", 0x1234, 0x0001, L"", 1},
        {"/dev/hidraw4", 0x9999, 0x0001, L"X", 1},  // not configured
    };
    BridgeApi api;
    api.AddBackend(std::make_shared<HidBackend>(calls, Config("1234 0004 D\n1234 0001 A\n")));
    const AdapterSearch search = SearchAdapters(api);
    ASSERT_EQ(search.adapterHandles.size(), 3u);
    EXPECT_FALSE(api.IsSimulated(search.firstHandle));
    EXPECT_EQ(api.bridge_product_id(search.adapterHandles[0]), kProductBridgeletD);
    ASSERT_EQ(search.entries.size(), 3u);
    EXPECT_EQ(search.entries[0].text, "Bridgelet-A SN: ");
    EXPECT_EQ(search.entries[2].text, "Bridgelet-D SN: D-001");

    // Pipe 2 of the Bridgelet-D is its interface 2; reports go out whole.
    calls->reply = std::vector<std::uint8_t>(64, 0);
    calls->reply[0] = 0x03;
    calls->reply[1] = 0x02;
    I2cPort port(api);
    port.SelectAdapter(search.entries[2].handle);
    // Selecting an adapter reads nothing, so no timeout has been used yet; the scan's reads then
    // use 500 ms.
    EXPECT_EQ(calls->lastTimeout, -1);
    EXPECT_EQ(port.ScanBus().size(), 127u);
    EXPECT_EQ(calls->lastTimeout, 500);
    ASSERT_FALSE(calls->writes.empty());
    EXPECT_EQ(calls->writes.front().first, "/dev/hidraw1");
    EXPECT_EQ(calls->writes.front().second.size(), 64u);

    // Closing all adapters closes every path that was opened.
    api.bridge_close_all(search.firstHandle);
    EXPECT_TRUE(calls->open.empty());
}

// The refused open must carry hidapi's own text, Permission denied, listed after the configuration
// problem on its third line.
TEST(HidBackendTest, FailuresCarryHidapisOwnText) {
    auto calls = std::make_shared<FakeHidCalls>();
    calls->devices = {{"/dev/hidraw0", 0x1234, 0x0001, L"A1", 1}, {"/dev/hidraw1", 0x1234, 0x0003, L"C1", 1}};
    calls->refused = {"/dev/hidraw1"};
    BridgeApi api;
    api.AddBackend(std::make_shared<HidBackend>(calls, Config("1234 0001 A\n1234 0003 C\nbad line\n")));
    const AdapterHandle first = api.bridge_open_all();
    EXPECT_EQ(api.bridge_count(), 1);
    ASSERT_EQ(api.OpenProblems().size(), 2u);
    EXPECT_NE(api.OpenProblems()[0].find("line 3"), std::string::npos);
    EXPECT_NE(api.OpenProblems()[1].find("/dev/hidraw1: Permission denied"), std::string::npos)
        << api.OpenProblems()[1];
    // The usual cause is the missing udev rule: the hint names its command.
    EXPECT_NE(api.OpenProblems()[1].find("fadewise-cli udev-rule | sudo tee /etc/udev/rules.d/70-fadewise.rules"),
              std::string::npos)
        << api.OpenProblems()[1];

    // Each fake call clears the error text, so these texts show the backend read Error right after
    // the failing write or read. A failed transfer returns 0, and pipe 2 on an A adapter fails
    // with the backend's own message.
    calls->failIo = true;
    std::vector<std::uint8_t> report(8, 0);
    EXPECT_EQ(api.bridge_write(first, 1, report), 0);
    EXPECT_EQ(api.LastError(), "Broken pipe");
    EXPECT_EQ(api.bridge_read(first, 1, report), 0);
    EXPECT_EQ(api.LastError(), "No such device");
    EXPECT_EQ(api.bridge_write(first, 2, report), 0);
    EXPECT_EQ(api.LastError(), "the adapter has no HID interface 2");
}

// An empty configuration gives nothing to enumerate, so no path is ever opened.
TEST(HidBackendTest, NothingConfiguredEnumeratesNothing) {
    auto calls = std::make_shared<FakeHidCalls>();
    calls->devices = {{"/dev/hidraw0", 0x1234, 0x0001, L"A1", 1}};
    HidBackend backend(calls, Config(""));
    const BackendOpenResult result = backend.OpenAll();
    EXPECT_TRUE(result.devices.empty());
    EXPECT_TRUE(calls->paths.empty());
}

}  // namespace
}  // namespace fadewise
