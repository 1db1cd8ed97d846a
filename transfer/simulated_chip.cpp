/*
 * Models the chip's register side. Write routes each acknowledged write by register to transfer
 * open and close, sequence data, the run state, ROM store and soft reset, or a log of other
 * writes. Data needs an open transfer. Close copies the received bytes to RAM when their count
 * matches the header, and Status reports the count and XOR checksum, or the error.
 */
#include "transfer/simulated_chip.h"

#include "transfer/chip_registers.h"

namespace fadewise {
namespace {
constexpr int kHeaderBytes = 10;
constexpr int kMaxItems = 81;
constexpr int kRamBytes = 256;
}  // namespace

void SimulatedChip::Write(std::uint8_t reg, std::span<const std::uint8_t> data) {
    if (data.empty()) return;
    switch (reg) {
        case REG_TRANSFER:
            if (data[0] == TRANSFER_OPEN) Open();
            else if (data[0] == TRANSFER_CLOSE) Close();
            return;
        case REG_SEQUENCE_DATA:
            Data(data);
            return;
        case REG_RUN:
            if (data[0] == RUN_START) running_ = true;
            else if (data[0] == RUN_STOP) running_ = false;
            return;
        case REG_COMMAND:
            if (data[0] == COMMAND_STORE_ROM) {
                // Copies RAM; a later soft reset copies it back.
                rom_ = ram_;
            } else if (data[0] == COMMAND_SOFT_RESET) {
                // A reset reloads the sequence from ROM and drops any transfer.
                ++resets_;
                running_ = false;
                open_ = false;
                count_ = 0;
                checksum_ = 0xFF;
                error_ = 0;
                ram_ = rom_;
            }
            return;
        default:
            other_.emplace_back(reg, std::vector<std::uint8_t>(data.begin(), data.end()));
            return;
    }
}

std::array<std::uint8_t, 2> SimulatedChip::Status() const {
    if (error_ != 0) return {0, error_};
    return {static_cast<std::uint8_t>(count_ & 0xFF), checksum_};
}

void SimulatedChip::Open() {
    open_ = true;
    count_ = 0;
    checksum_ = 0xFF;
    error_ = 0;
    received_.clear();
}

// The header's item counts tell how long the image must be; until the whole
// header is in, the RAM size is the only bound.
int SimulatedChip::Expected() const {
    if (count_ < kHeaderBytes) return kRamBytes;
    int items = 0;
    // Header bytes 6 to 9 count items of 3 bytes each: 2, 1, 0, 0 gives 10 + 3 * 3 = 19 bytes.
    for (int i = 6; i < kHeaderBytes; ++i) items += received_[static_cast<size_t>(i)];
    return kHeaderBytes + 3 * items;
}

void SimulatedChip::Data(std::span<const std::uint8_t> data) {
    if (!open_) {
        error_ = CHIP_ERROR_DISABLED;
        return;
    }
    for (std::uint8_t byte : data) {
        if (error_ != 0) return;
        // The bytes of the chunk before the excess one stay counted.
        if (count_ >= Expected()) {
            error_ = CHIP_ERROR_TOO_MANY;
            return;
        }
        received_.push_back(byte);
        ++count_;
        // The checksum starts at 0xFF: bytes 01 and 02 leave FE, then FC.
        checksum_ = static_cast<std::uint8_t>(checksum_ ^ byte);
        // The largest image allowed is 10 + 3 * 81 = 253 bytes, checked once the header is
        // complete.
        if (count_ == kHeaderBytes && Expected() > kHeaderBytes + 3 * kMaxItems) error_ = CHIP_ERROR_HEADER;
    }
}

void SimulatedChip::Close() {
    // Closing with no transfer open leaves any error standing.
    if (!open_) return;
    open_ = false;
    if (error_ != 0) return;
    if (count_ < kHeaderBytes) error_ = CHIP_ERROR_NOT_ENOUGH;
    else if (count_ != Expected()) error_ = CHIP_ERROR_HEADER;  // header announces more than came
    else ram_ = received_;
}

}  // namespace fadewise
