/*
 * Tests RegisterBackends, which reads simulate text and registers backends on a BridgeApi. Text
 * that lists adapters registers simulated ones only. Text made of nothing but separators and
 * spaces picks the USB backend. Bad text registers nothing and returns an error naming the setting
 * and the bad part.
 */
#include "transfer/hid/backend_setup.h"

#include <gtest/gtest.h>

#include "transfer/adapter_search.h"

namespace fadewise {
namespace {

TEST(BackendSetupTest, SimulateTextChoosesSimulatedAdaptersOnly) {
    BridgeApi api;
    // The text lists two adapters, the A answering at two addresses, and the sorted list puts the
    // A first.
    const BackendSetup setup = RegisterBackends(api, "D:50; A:50,51");
    ASSERT_TRUE(setup.ok) << setup.error;
    EXPECT_TRUE(setup.simulated);
    const AdapterSearch search = SearchAdapters(api);
    ASSERT_EQ(search.entries.size(), 2u);
    EXPECT_EQ(search.entries[0].text, "Bridgelet-A SN: SIM02A");
    EXPECT_TRUE(search.entries[0].simulated);
}

TEST(BackendSetupTest, BadSimulateTextRegistersNothingAndSaysWhy) {
    BridgeApi api;
    const BackendSetup setup = RegisterBackends(api, "A:50;Z");
    EXPECT_FALSE(setup.ok);
    EXPECT_NE(setup.error.find("FADEWISE_SIMULATE"), std::string::npos);
    EXPECT_NE(setup.error.find("\"Z\""), std::string::npos);
    // Opening fails because no backend was registered.
    EXPECT_FALSE(api.bridge_open_all());
}

TEST(BackendSetupTest, EmptyTextChoosesTheUsbBackend) {
    BridgeApi api;
    // Separators and spaces alone count as empty text.
    const BackendSetup setup = RegisterBackends(api, " ; ");
    EXPECT_TRUE(setup.ok);
    EXPECT_FALSE(setup.simulated);
}

}  // namespace
}  // namespace fadewise
