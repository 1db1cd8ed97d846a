// A model of the Lanternix chip as the simulated adapter carries it: the
// registers of chip_registers.h, the transfer count and checksum, RAM, ROM
// and the running state. Tests read its state through the accessors; the
// program only ever sees it through adapter reports.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace fadewise {

class SimulatedChip {
public:
    explicit SimulatedChip(std::uint8_t address7) : address7_(address7) {}

    std::uint8_t Address7() const { return address7_; }

    // One I2C write that the chip acknowledged: register and data bytes.
    void Write(std::uint8_t reg, std::span<const std::uint8_t> data);
    // The two bytes a read returns: (count mod 256, checksum), or (0, code)
    // once the chip has raised an error in the current transfer.
    std::array<std::uint8_t, 2> Status() const;

    bool TransferOpen() const { return open_; }
    const std::vector<std::uint8_t>& Received() const { return received_; }  // current or last transfer
    const std::vector<std::uint8_t>& Ram() const { return ram_; }  // the last transfer that closed cleanly
    const std::vector<std::uint8_t>& Rom() const { return rom_; }
    bool Running() const { return running_; }
    int ResetCount() const { return resets_; }
    std::uint8_t ErrorCode() const { return error_; }
    // Every write to a register without an effect of its own, in order.
    const std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>>& OtherWrites() const { return other_; }

private:
    void Open();
    void Close();
    void Data(std::span<const std::uint8_t> data);
    int Expected() const;

    std::uint8_t address7_;
    bool open_ = false;
    int count_ = 0;
    std::uint8_t checksum_ = 0xFF;
    std::uint8_t error_ = 0;
    std::vector<std::uint8_t> received_;
    std::vector<std::uint8_t> ram_;
    std::vector<std::uint8_t> rom_;
    bool running_ = false;
    int resets_ = 0;
    std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> other_;
};

}  // namespace fadewise
