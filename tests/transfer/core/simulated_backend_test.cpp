/*
 * Tests for the simulated adapter backend. Serial numbers are derived from an adapter's position
 * and model. Adapters answer only under certain conditions: I2C mode on, 8-byte reports, pipe 1.
 * The chip reports its error codes through status reads, and its state survives a new search. Most
 * tests build a SimRig and drive the backend through the library calls and the I2C port, then
 * check results through backend accessors such as Adapter(i).Chip(addr).
 */
#include "transfer/simulated_backend.h"

#include <gtest/gtest.h>

#include "tests/transfer/core/sim_rig.h"
#include "transfer/chip_registers.h"

namespace fadewise {
namespace {

using test::Bytes;
using test::Padded;
using test::SimRig;

TEST(SimulatedBackendTest, SerialsAreStableAndDistinct) {
    // Every call builds a fresh backend, so comparing two calls shows that serials depend only on
    // the configuration.
    const auto serials = [] {
        SimulatedBackend backend(test::MakeConfig({"A:50", "A:50", "D", "A2"}));
        std::vector<std::wstring> out;
        for (auto& device : backend.OpenAll().devices) out.push_back(device->Serial());
        return out;
    };
    const auto first = serials();
    EXPECT_EQ(first, serials());
    // Serials are "SIM", a two-digit position and the model name, so the fourth entry "A2" gives
    // SIM04A2.
    EXPECT_EQ(first, (std::vector<std::wstring>{L"SIM01A", L"SIM02A", L"SIM03D", L"SIM04A2"}));
    // Strictly less than the buffer size, which leaves at least one character spare in the serial
    // buffer.
    for (const auto& s : first) EXPECT_LT(s.size(), static_cast<size_t>(kSerialBufferChars));
}

TEST(SimulatedBackendTest, AdapterAnswersOnlyInI2cModeAndOnlyWholeReports) {
    SimRig rig({"A:50"});
    const AdapterHandle h = rig.api.bridge_open_all();
    std::vector<std::uint8_t> buffer = Padded({0x03, 0x02, 0xA1}, 8);
    rig.api.bridge_write(h, 1, buffer);
    EXPECT_EQ(rig.api.bridge_read(h, 1, buffer), 0);  // I2C mode is still off

    rig.port.SelectAdapter(h);
    // Only 8-byte reports are sent. A 64-byte one returns 0 and leaves an error message behind.
    EXPECT_EQ(rig.api.bridge_write(h, 1, Padded({0x03, 0x02, 0xA1}, 64)), 0);  // wrong size: not sent
    EXPECT_FALSE(rig.api.LastError().empty());
    EXPECT_EQ(rig.api.bridge_write(h, 2, Padded({0x03, 0x02, 0xA1}, 8)), 8);  // other pipe: taken, no answer
    EXPECT_EQ(rig.api.bridge_read(h, 2, buffer), 0);

    // A write report with an impossible byte count is not acknowledged.
    rig.api.bridge_write(h, 1, Padded({0x02, 0xC7, 0xA0, 0x0C, 0x20}, 8));
    // Even a rejected write gets a full 8-byte answer on pipe 1.
    EXPECT_EQ(rig.api.bridge_read(h, 1, buffer), 8);
    EXPECT_EQ(buffer, Padded({0x02, 0x80}, 8));
}

// The chip raises its own error codes where a real one would.
TEST(SimulatedBackendTest, ChipRaisesItsErrorCodes) {
    SimRig rig({"A:50"});
    rig.Choose();
    SimulatedChip& chip = *rig.backend->Adapter(0).Chip(0x50);
    // Reads two bytes from the chip at 8-bit address 0xA0; element 3 of the report carries the
    // chip's error code.
    const auto status = [&] { return rig.port.ReadTwo(0xA0).bytes; };

    rig.port.WriteRegister(0xA0, REG_SEQUENCE_DATA, {1, 2, 3, 4});  // no transfer open
    EXPECT_EQ(status(), (std::array<std::uint8_t, 4>{0x03, 0x02, 0x00, 16}));

    rig.port.WriteRegister(0xA0, REG_TRANSFER, {TRANSFER_OPEN});
    EXPECT_EQ(status(), (std::array<std::uint8_t, 4>{0x03, 0x02, 0x00, 0xFF}));  // open: count 0, checksum FF
    rig.port.WriteRegister(0xA0, REG_TRANSFER, {TRANSFER_CLOSE});

    // A header whose counts promise 82 items cannot fit.
    rig.port.WriteRegister(0xA0, REG_TRANSFER, {TRANSFER_OPEN});
    rig.port.WriteRegister(0xA0, REG_SEQUENCE_DATA, {0, 0, 0, 0});
    // The header spans three writes (4 + 4 + 2 bytes), and its counts 81 and 1 add up to the 82
    // items mentioned above.
    rig.port.WriteRegister(0xA0, REG_SEQUENCE_DATA, {0, 0, 81, 1});
    rig.port.WriteRegister(0xA0, REG_SEQUENCE_DATA, {0, 0});
    EXPECT_EQ(status(), (std::array<std::uint8_t, 4>{0x03, 0x02, 0x00, CHIP_ERROR_HEADER}));

    // One item announced, 14 bytes sent.
    rig.port.WriteRegister(0xA0, REG_TRANSFER, {TRANSFER_OPEN});
    rig.port.WriteRegister(0xA0, REG_SEQUENCE_DATA, {0, 0, 0, 0});
    rig.port.WriteRegister(0xA0, REG_SEQUENCE_DATA, {0, 0, 1, 0});
    rig.port.WriteRegister(0xA0, REG_SEQUENCE_DATA, {0, 0, 1, 2});
    // Four writes of 4, 4, 4 and 2 bytes send 14 bytes in total, more than the single announced
    // item allows.
    rig.port.WriteRegister(0xA0, REG_SEQUENCE_DATA, {3, 4});
    EXPECT_EQ(status()[3], CHIP_ERROR_TOO_MANY);

    // Closed too early: the RAM keeps the last good image.
    rig.port.WriteRegister(0xA0, REG_TRANSFER, {TRANSFER_OPEN});
    rig.port.WriteRegister(0xA0, REG_SEQUENCE_DATA, {0, 0, 0, 0});
    rig.port.WriteRegister(0xA0, REG_TRANSFER, {TRANSFER_CLOSE});
    EXPECT_EQ(chip.ErrorCode(), CHIP_ERROR_NOT_ENOUGH);
    // No complete image was ever written in this test, so the last good image is empty.
    EXPECT_TRUE(chip.Ram().empty());
}

TEST(SimulatedBackendTest, ANewSearchReachesTheSameChip) {
    SimRig rig({"A:50"});
    rig.Choose();
    // The sequence starts under the first search's handle and stops under a new one, so the stop
    // only lands if both handles reach the same simulated chip.
    rig.link.StartSequence();
    rig.api.bridge_open_all();
    rig.port.SelectAdapter(rig.api.bridge_handle_at(1));
    rig.link.StopSequence();
    EXPECT_FALSE(rig.backend->Adapter(0).Chip(0x50)->Running());
    // The chip keeps recording writes across the new search: four are held in OtherWrites.
    EXPECT_EQ(rig.backend->Adapter(0).Chip(0x50)->OtherWrites().size(), 4u);
}

}  // namespace
}  // namespace fadewise
