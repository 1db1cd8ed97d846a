// The Lanternix chip's registers and the values the program writes to them.
// Every register is written with one I2C write: address, register, data.
#pragma once

#include <cstdint>
#include <string_view>

namespace fadewise {

enum ChipRegister : std::uint8_t {
    // Cleared (two zero bytes each, in this order) after every stop; the
    // chip keeps per-channel run state there.
    REG_STOP_CLEAR_1 = 0x06,
    REG_STOP_CLEAR_2 = 0x07,
    REG_STOP_CLEAR_3 = 0x08,
    REG_STOP_CLEAR_4 = 0x09,
    // TRANSFER_OPEN starts a sequence transfer (count 0, checksum 0xFF),
    // TRANSFER_CLOSE ends it.
    REG_TRANSFER = 0x0C,
    // One to four bytes of the sequence image per write; each counts and is
    // XOR-ed into the chip's checksum. Only accepted while a transfer is open.
    REG_SEQUENCE_DATA = 0x0F,
    // RUN_START / RUN_STOP.
    REG_RUN = 0x0B,
    // COMMAND_STORE_ROM copies RAM into ROM; COMMAND_SOFT_RESET resets.
    REG_COMMAND = 0x0E,
};

enum ChipValue : std::uint8_t {
    TRANSFER_OPEN = 0x20,
    TRANSFER_CLOSE = 0x00,
    RUN_START = 0x3F,
    RUN_STOP = 0x0F,
    COMMAND_STORE_ROM = 0x04,
    COMMAND_SOFT_RESET = 0x80,
};

inline constexpr std::uint8_t kStopClearRegisters[] = {REG_STOP_CLEAR_1, REG_STOP_CLEAR_2, REG_STOP_CLEAR_3,
                                                       REG_STOP_CLEAR_4};

// The second status byte when the first is 0.
enum ChipErrorCode : std::uint8_t {
    CHIP_ERROR_HEADER = 1,         // the header's item counts disagree with the data
    CHIP_ERROR_NOT_ENOUGH = 2,     // the transfer closed before the data was complete
    CHIP_ERROR_TOO_MANY = 4,       // more bytes than the header or the RAM allows
    CHIP_ERROR_ABORT = 8,          // the chip gave the transfer up
    CHIP_ERROR_DISABLED = 16,      // data arrived without an open transfer
};

// The log text of a known code; empty for any other.
constexpr std::string_view ChipErrorText(int code) {
    switch (code) {
        case CHIP_ERROR_HEADER: return "Error in header";
        case CHIP_ERROR_NOT_ENOUGH: return "Not enogth data transfered";
        case CHIP_ERROR_TOO_MANY: return "Too many data transfered";
        case CHIP_ERROR_ABORT: return "Abort transfer";
        case CHIP_ERROR_DISABLED: return "transfer disabled";
        default: return {};
    }
}

}  // namespace fadewise
