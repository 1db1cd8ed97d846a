/*
 * Runs the chip protocol as register writes and two-byte status reads on the port, at the stored
 * 8-bit address, and reports each step as a coloured log line through the sink. WriteSequenceToRam
 * opens a transfer and probes the chip. It then sends the image four bytes at a time and checks
 * the chip's count and checksum after each chunk. The other operations are single command writes:
 * StopSequence adds four register clears, and StoreInRom adds a wait through the sleeper.
 */
#include "transfer/chip_link.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "transfer/chip_registers.h"

namespace fadewise {

void RealSleep(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

void ChipLink::Clear() {
    if (sink_) sink_(LogEvent{LogEvent::Kind::Clear, {}, LogColor::Default});
}

void ChipLink::Log(std::string text, LogColor color) {
    if (sink_) sink_(LogEvent{LogEvent::Kind::Line, std::move(text), color});
}

TransferStatus ChipLink::WriteSequenceToRam(std::span<const std::uint8_t> image) {
    Clear();
    // The checksum starts at 0xFF, like the chip's own checksum after TRANSFER_OPEN, and takes in
    // each byte by XOR. That way the logged value can be compared with the one the chip returns.
    std::uint8_t checksum = 0xFF;
    const int length = static_cast<int>(image.size());

    port_.WriteRegister(address8_, REG_TRANSFER, {TRANSFER_OPEN});
    const ReadReply probe = port_.ReadTwo(address8_);
    // A reply whose second byte has a zero low nibble counts as no chip, and the transfer is then
    // left open.
    if (!probe.replied || (probe.bytes[1] & 0x0F) == 0) {
        Log("No answer from the chip", LogColor::Red);
        return TransferStatus::NoAnswer;
    }

    TransferStatus status = TransferStatus::Ok;
    char text[96];
    // A 10-byte image goes out as chunks of 4, 4 and 2 bytes.
    for (size_t position = 0; position < image.size(); position += 4) {
        const auto chunk = image.subspan(position, std::min<size_t>(4, image.size() - position));
        std::string line = "Write -> ";
        for (std::uint8_t byte : chunk) {
            checksum = static_cast<std::uint8_t>(checksum ^ byte);
            std::snprintf(text, sizeof text, "%02X ", byte);
            line += text;
        }
        std::snprintf(text, sizeof text, "; Checksum: %02X", checksum);
        Log(line + text, LogColor::Default);

        if (!port_.WriteRegister(address8_, REG_SEQUENCE_DATA, chunk).Succeeded()) {
            Log("I2C Transfer Error", LogColor::Red);
            status = TransferStatus::TransferError;
            break;
        }
        const ReadReply check = port_.ReadTwo(address8_);
        if (!check.replied) {
            Log("Check <- no reply", LogColor::Red);
            status = TransferStatus::NoReply;
            break;
        }
        const auto& r = check.bytes;
        // A nonzero third reply byte is the chip's data count and the fourth byte is its checksum.
        // A zero third byte makes the fourth byte an error code.
        if (r[2] != 0) {
            std::snprintf(text, sizeof text, "Check <- %02X %02X %02X %02X ; Checksum: %02X; Datacount: %d/%d", r[0],
                          r[1], r[2], r[3], r[3], r[2], length);
            Log(text, LogColor::Green);
        } else {
            std::snprintf(text, sizeof text, "Check <- %02X %02X %02X %02X", r[0], r[1], r[2], r[3]);
            Log(text, LogColor::Red);
            if (const std::string_view reason = ChipErrorText(r[3]); !reason.empty())
                Log(std::string(reason), LogColor::Red);
            // A chip error does not stop the loop: the remaining chunks are still sent and logged.
            status = TransferStatus::ChipError;
        }
        Log("", LogColor::Default);
    }
    // The chip takes the image only when the transfer is closed: a close
    // that did not go through makes an otherwise clean transfer a failure.
    if (!port_.WriteRegister(address8_, REG_TRANSFER, {TRANSFER_CLOSE}).Succeeded() && status == TransferStatus::Ok) {
        Log("I2C Transfer Error", LogColor::Red);
        status = TransferStatus::TransferError;
    }
    return status;
}

bool ChipLink::StoreInRom() {
    const bool ok = port_.WriteRegister(address8_, REG_COMMAND, {COMMAND_STORE_ROM}).Succeeded();
    // The log is emptied only after the command write, so the result line is the first line in the
    // log.
    Clear();
    if (!ok) {
        Log("Write into ROM... Failed", LogColor::Red);
        return false;
    }
    Log("Write into ROM... Please wait", LogColor::Red);
    if (sleep_) sleep_(kRomWait);
    Log("Write into ROM... Success", LogColor::Green);
    return true;
}

bool ChipLink::Command(std::uint8_t reg, std::uint8_t value) {
    if (port_.WriteRegister(address8_, reg, {value}).Succeeded()) return true;
    Log("I2C Transfer Error", LogColor::Red);
    return false;
}

bool ChipLink::StartSequence() {
    if (!Command(REG_RUN, RUN_START)) return false;
    running_ = true;
    return true;
}

// A stop that did not go through leaves the registers alone: the chip is
// presumably still running them.
bool ChipLink::StopSequence() {
    if (!Command(REG_RUN, RUN_STOP)) return false;
    // The flag is cleared as soon as the stop command goes through, even if a register clear after
    // it fails.
    running_ = false;
    for (std::uint8_t reg : kStopClearRegisters) {
        if (!port_.WriteRegister(address8_, reg, {0x00, 0x00}).Succeeded()) {
            Log("I2C Transfer Error", LogColor::Red);
            return false;
        }
    }
    return true;
}

bool ChipLink::SoftResetChip() { return Command(REG_COMMAND, COMMAND_SOFT_RESET); }

}  // namespace fadewise
