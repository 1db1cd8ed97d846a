/*
 * Packs a Sequence into the chip's byte image: two sync bytes, four loop counts and four item
 * counts, then three bytes per item. It also renders an image as the fixed-size hex text of the
 * export file. Values are clamped to their field widths instead of wrapped, and packing stops at
 * MaxItems items in channel order.
 */
#include "files/sequence_image.h"

#include <algorithm>
#include <cmath>

namespace fadewise {

namespace {

// Precedence of the boxes per channel: the first ticked partner wins.
// Partners are channel numbers 0..3; the chip keeps one partner per channel.
constexpr int kSyncPrecedence[kChannelCount][3] = {
    {3, 2, 1},  // channel 1: Ch4, Ch3, Ch2
    {3, 2, 0},  // channel 2: Ch4, Ch3, Ch1
    {3, 1, 0},  // channel 3: Ch4, Ch2, Ch1
    {2, 1, 0},  // channel 4: Ch3, Ch2, Ch1
};

// 1234 ms gives 123; 50000 ms gives 5000, clamped to 4095.
int ImageTime(int timeMs) { return std::clamp(timeMs / 10, 0, 4095); }

int ImageLevel(int output) {
    // Output 50 gives floor(2047.5) = 2047; output 100 gives 4095.
    const double level = std::floor(static_cast<double>(output) * 40.95);
    return static_cast<int>(std::clamp(level, 0.0, 4095.0));
}

}  // namespace

std::array<std::uint8_t, 2> ImageSyncBytes(const Sequence& sequence) {
    std::uint16_t word = 0;
    for (int ch = 0; ch < kChannelCount; ++ch) {
        // Only the first ticked partner in the channel's row sets a bit: channel 1 with Ch2 and
        // Ch3 ticked gets the Ch3 mask alone.
        for (const int partner : kSyncPrecedence[ch]) {
            if (sequence.SyncWith(ch, partner)) {
                word = static_cast<std::uint16_t>(word | SyncMask(ch, partner));
                break;
            }
        }
    }
    // The word is stored low byte first.
    return {static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)};
}

SequenceImage BuildSequenceImage(const Sequence& sequence) {
    SequenceImage image;
    auto& bytes = image.bytes;
    bytes.reserve(kImageMaxSize);
    const auto sync = ImageSyncBytes(sequence);
    bytes.push_back(sync[0]);
    bytes.push_back(sync[1]);
    for (int ch = 0; ch < kChannelCount; ++ch) {
        bytes.push_back(static_cast<std::uint8_t>(std::clamp(sequence.LoopCount(ch), 0, 255)));
    }
    int room = MaxItems;
    int counts[kChannelCount];
    for (int ch = 0; ch < kChannelCount; ++ch) {
        // room is shared, so once earlier channels use it up, later channels pack fewer rows or
        // none, and the stored count matches what is packed.
        counts[ch] = std::min(sequence.Table(ch).RowCount(), room);
        room -= counts[ch];
        bytes.push_back(static_cast<std::uint8_t>(counts[ch]));
    }
    for (int ch = 0; ch < kChannelCount; ++ch) {
        for (int row = 0; row < counts[ch]; ++row) {
            const RowValue v = sequence.ReadRow(ch, row);
            const int time = ImageTime(v.timeMs);
            const int level = ImageLevel(v.output);
            bytes.push_back(static_cast<std::uint8_t>(level & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(time & 0xFF));
            // The high nibble holds the level's top four bits and the low nibble the time's: level
            // 0x9AB and time 0x123 give AB, 23, 91.
            bytes.push_back(static_cast<std::uint8_t>(((level >> 8) << 4) | (time >> 8)));
        }
    }
    return image;
}

std::string FormatImageExport(const SequenceImage& image) {
    static constexpr char kHex[] = "0123456789abcdef";
    // Four characters per byte: two hex digits, CR and LF.
    std::string out(kExportBlockSize * 4, '\0');
    const size_t n = std::min(image.bytes.size(), static_cast<size_t>(kExportBlockSize));
    for (size_t i = 0; i < static_cast<size_t>(kExportBlockSize); ++i) {
        const std::uint8_t b = i < n ? image.bytes[i] : 0;
        out[4 * i] = kHex[b >> 4];
        out[4 * i + 1] = kHex[b & 0x0F];
        out[4 * i + 2] = '\r';
        out[4 * i + 3] = '\n';
    }
    return out;
}

}  // namespace fadewise
