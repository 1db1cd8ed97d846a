// ChipLink: the Lanternix protocol over an I2cPort: writing a sequence image
// into the chip's RAM, storing it in ROM, start, stop and soft reset.
//
// Every line meant for the transfer log goes to the LogSink, with its
// LogColor, as it happens. The sink is a plain function called on the
// thread that runs the operation: the dialog posts what it receives to its
// list (queued to the UI thread), the CLI prints it. ChipLink holds no UI
// state and never waits on the sink.
//
// Operations return what happened; nothing throws. One thread at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "transfer/i2c_port.h"

namespace fadewise {

// A Windows-style colour value (red in the lowest byte), kept with each log
// line. Default lines use the list's own colours.
enum class LogColor : std::uint32_t {
    Default = 0,
    Red = 200,      // 0x0000C8: errors, the ROM wait line
    Green = 51200,  // 0x00C800: good chunk replies, ROM success
};

struct LogEvent {
    enum class Kind { Clear, Line };
    Kind kind = Kind::Line;
    std::string text;
    LogColor color = LogColor::Default;
};
using LogSink = std::function<void(const LogEvent&)>;

// The ROM wait goes through this, so tests need not sleep.
using Sleeper = std::function<void(std::chrono::milliseconds)>;
void RealSleep(std::chrono::milliseconds duration);

inline constexpr std::chrono::milliseconds kRomWait{3500};

enum class TransferStatus {
    Ok,             // every chunk written and confirmed by the chip
    NoAnswer,       // the status probe got no reply: nothing sent, transfer not closed
    TransferError,  // a chunk's write or the closing write failed ("I2C Transfer Error")
    NoReply,        // a chunk's check read got no reply ("Check <- no reply"); closed
    ChipError,      // the chip reported an error for at least one chunk; closed
};

class ChipLink {
public:
    ChipLink(I2cPort& port, LogSink sink, Sleeper sleeper = RealSleep)
        : port_(port), sink_(std::move(sink)), sleep_(std::move(sleeper)) {}

    // A new opening of the dialog: address 0, not running.
    void ResetForOpening() {
        address8_ = 0;
        running_ = false;
    }
    void SetAddress8(std::uint8_t address8) { address8_ = address8; }
    std::uint8_t Address8() const { return address8_; }
    bool Running() const { return running_; }

    // Empties the log, opens a transfer, probes the chip, then sends the
    // image in chunks of four with a write line, a check line and an empty
    // line per chunk, and closes the transfer (except after NoAnswer).
    TransferStatus WriteSequenceToRam(std::span<const std::uint8_t> image);
    // Sends the ROM command, logs the wait line, waits kRomWait through the
    // sleeper and logs success; a failed command write logs
    // "Write into ROM... Failed" at once instead. True on success.
    bool StoreInRom();
    // A failed command write logs "I2C Transfer Error"; the running flag
    // changes only when the command went through. True on success.
    bool StartSequence();
    bool StopSequence();  // also clears registers 0x06..0x09
    bool SoftResetChip();

private:
    void Clear();
    void Log(std::string text, LogColor color);
    bool Command(std::uint8_t reg, std::uint8_t value);

    I2cPort& port_;
    LogSink sink_;
    Sleeper sleep_;
    std::uint8_t address8_ = 0;
    bool running_ = false;
};

}  // namespace fadewise
