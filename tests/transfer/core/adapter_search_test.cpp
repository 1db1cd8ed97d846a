/*
 * Tests the adapter choice list built from simulated adapters, and the conversion of bus addresses
 * between list text and 8-bit form. SimRig builds adapters from "model:address" strings.
 * SearchAdapters opens them through rig.api, and each entry keeps a handle that rig.port can
 * select. Handles are kept for every adapter found, but entries are made only for models the
 * search offers.
 */
#include "transfer/adapter_search.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/transfer/core/sim_rig.h"

namespace fadewise {
namespace {

using test::SimRig;

TEST(AdapterSearchTest, EntriesAreSortedByTextAndReferToTheirAdapter) {
    // Simulated serials number the adapters in the order given and end in the model letter, so D
    // becomes SIM01D and A becomes SIM02A; sorting the text puts the A first.
    SimRig rig({"D:50", "A:51"});
    const AdapterSearch search = SearchAdapters(rig.api);
    ASSERT_EQ(search.entries.size(), 2u);
    EXPECT_EQ(search.entries[0].text, "Bridgelet-A SN: SIM02A");
    EXPECT_EQ(search.entries[1].text, "Bridgelet-D SN: SIM01D");
    EXPECT_EQ(search.adapterHandles.size(), 2u);
    EXPECT_EQ(search.firstHandle, search.adapterHandles[0]);
    EXPECT_TRUE(search.entries[0].simulated);

    // Choosing the first entry talks to the Bridgelet-A.
    rig.port.SelectAdapter(search.entries[0].handle);
    // Selecting the adapter sends one 8-byte report, which is the last trace record.
    EXPECT_EQ(rig.trace.back().bytes.size(), 8u);
    // The scan finds only 0x51, the address the A was given, which shows the entry's handle
    // reaches its own adapter.
    EXPECT_EQ(rig.port.ScanBus(), std::vector<int>{0x51});
}

TEST(AdapterSearchTest, ModelsTheSearchDoesNotOfferGetNoEntry) {
    // Both adapters are opened and keep handles, but neither B nor A2 is offered in the list.
    SimRig rig({"B:50", "A2:50"});
    const AdapterSearch search = SearchAdapters(rig.api);
    EXPECT_TRUE(search.entries.empty());
    EXPECT_EQ(search.adapterHandles.size(), 2u);
}

TEST(AdapterSearchTest, KeepsAtMostSixteenAdapters) {
    // Seventeen adapters are made, and the seventeenth, SIM17C, is dropped.
    std::vector<std::string> adapters(17, "C:50");
    SimRig rig(adapters);
    const AdapterSearch search = SearchAdapters(rig.api);
    EXPECT_EQ(search.adapterHandles.size(), 16u);
    EXPECT_EQ(search.entries.size(), 16u);
    for (const auto& entry : search.entries) EXPECT_NE(entry.text, "Bridgelet-C SN: SIM17C");
}

TEST(AdapterSearchTest, NoAdapterGivesNothing) {
    SimRig rig({});
    const AdapterSearch search = SearchAdapters(rig.api);
    EXPECT_FALSE(search.firstHandle);
    EXPECT_TRUE(search.entries.empty());
}

TEST(AdapterSearchTest, AddressEntriesFollowTheReportSize) {
    // A and B show the 7-bit address followed by its doubled 8-bit form, while C and D show the
    // 7-bit address alone.
    EXPECT_EQ(FormatAddressEntry(*FindAdapterModel(kProductBridgeletA), 0x50), "50 (8bit: A0)");
    EXPECT_EQ(FormatAddressEntry(*FindAdapterModel(kProductBridgeletB), 0x7F), "7F (8bit: FE)");
    EXPECT_EQ(FormatAddressEntry(*FindAdapterModel(kProductBridgeletC), 0x50), "50");
    EXPECT_EQ(FormatAddressEntry(*FindAdapterModel(kProductBridgeletD), 0x01), "01");
}

TEST(AdapterSearchTest, AddressEntryGivesTheEightBitAddress) {
    // The first two characters are the high and low hex digits of the 7-bit address, with a
    // missing or non-hex character counting as zero, and the value is doubled keeping its low
    // byte. For example, "5x" reads 0x50 and gives 0xA0, "a" reads 0xA0 and gives 0x40, and "FF"
    // gives 0xFE.
    const struct {
        const char* entry;
        std::uint8_t address8;
    } cases[] = {
        {"7F (8bit: FE)", 0xFE}, {"50", 0xA0}, {"5x", 0xA0} /* 7-bit 0x50 */, {"x5", 0x0A},
        {"a0", 0x40},  // 0xA0 doubled keeps its low byte
        {"", 0x00},    {"a", 0x40}, {"FF", 0xFE},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseAddressEntry(c.entry), c.address8) << '"' << c.entry << '"';
}

}  // namespace
}  // namespace fadewise
