#include "files/image_time_warning.h"

#include <algorithm>


namespace fadewise {
namespace {

// The image's time field: ms / 10 in 12 bits, clamped, never wrapped.
constexpr int kLongestImageTimeMs = 4095 * 10;

int ImageTimeMs(int timeMs) { return std::clamp(timeMs / 10, 0, kLongestImageTimeMs / 10) * 10; }

}  // namespace

std::vector<ClippedItemTime> FindClippedItemTimes(const Sequence& sequence) {
    std::vector<ClippedItemTime> out;
    int room = MaxItems;  // the image packs no more than this, as BuildSequenceImage
    for (int ch = 0; ch < kChannelCount; ++ch) {
        const ChannelTable& table = sequence.Table(ch);
        const int rows = std::min(table.RowCount(), room);
        room -= rows;
        for (int row = 0; row < rows; ++row) {
            const int time = table.At(row).timeMs;
            const int stored = ImageTimeMs(time);
            // Stored times keep 10 ms steps, so only clamping tells them apart.
            if (stored != time - time % 10) out.push_back({ch, row, time, stored});
        }
    }
    return out;
}

std::string ClippedItemTimesWarning(const Sequence& sequence) {
    const std::vector<ClippedItemTime> items = FindClippedItemTimes(sequence);
    if (items.empty()) return {};
    std::string text = items.size() == 1 ? "The chip cannot hold the time of this item:"
                                         : "The chip cannot hold the times of these items:";
    for (const ClippedItemTime& item : items) {
        text += "\nChannel " + std::to_string(item.channel + 1) + ", row " + std::to_string(item.row + 1) + ": " +
                FormatTimeSeconds(item.timeMs) + " s is stored as " + FormatTimeSeconds(item.storedTimeMs) + " s.";
    }
    return text;
}

}  // namespace fadewise
