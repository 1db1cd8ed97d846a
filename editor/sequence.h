// The sequence: four channel tables of items, a loop text and sync
// selections per channel. This is the one copy of a sequence in the
// program; the editor widgets and the graph only show it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fadewise {

inline constexpr int kChannelCount = 4;
// An insert is refused once the four tables together hold this many items.
inline constexpr int MaxItems = 81;

// One row of a channel table. timeMs is the stored value: always a multiple
// of 10 ms, because the table keeps the time as seconds with two decimals.
struct SequenceItem {
    int index = 0;   // position the row had when it was inserted; never renumbered
    int timeMs = 0;
    int output = 0;  // percent; the editor gives 0..100, files may bring anything
    bool operator==(const SequenceItem&) const = default;
};

// What ReadRow gives back.
struct RowValue {
    int timeMs = 0;
    int output = 0;
    bool operator==(const RowValue&) const = default;
};

// Rounds a time to the 10 ms resolution of the table. Halves round away
// from zero (1 235 ms -> 1 240, -1 235 -> -1 240), so the result does not
// depend on how a binary double happens to represent the seconds. Saturates
// inside the int range.
int StoreTime(int timeMs);

// "%0.2f" of the stored seconds, formed exactly from the integer.
std::string FormatTimeSeconds(int storedTimeMs);

// The leading decimal integer of a text, as the loop and item texts are read:
// leading white space skipped, an optional sign, then digits up to the first
// other character. No digits gives 0; values saturate at the int range.
int ParseLeadingInt(std::string_view text);

// "%02d:%02d:%02d .%03d" (hours unbounded). A negative total, which only
// files with negative times can bring, is shown with a leading "-".
std::string FormatTotalTime(std::int64_t totalMs);

class ChannelTable {
public:
    int RowCount() const { return static_cast<int>(rows_.size()); }
    bool Empty() const { return rows_.empty(); }
    const SequenceItem& At(int row) const { return rows_[static_cast<size_t>(row)]; }
    const std::vector<SequenceItem>& Rows() const { return rows_; }

    // position is clamped to 0..RowCount(). The new row is not selected; a
    // selected row below it moves down with it.
    void InsertRow(int position, int timeMs, int output);
    // Rewrites Time and Output of an existing row; false when there is none.
    bool SetRow(int row, int timeMs, int output);
    // (0, 0) for a row that does not exist.
    RowValue ReadRow(int row) const;
    bool DeleteRow(int row);
    void Clear();
    // Appends a row exactly as given, Index cell included (a state read
    // back from a recovery file).
    void AppendItem(const SequenceItem& item) { rows_.push_back(item); }

    int SelectedRow() const { return selected_; }
    // -1, or any row outside the table, clears the selection.
    void Select(int row);

    // Sum of the items' times in ms.
    std::int64_t TotalMs() const;

    bool operator==(const ChannelTable&) const = default;

private:
    std::vector<SequenceItem> rows_;
    int selected_ = -1;
};

// Bit of the sync word (one nibble per channel) for channel ch running in
// step with partner; both 0..3. A channel's own bit is never used.
constexpr std::uint16_t SyncMask(int ch, int partner) {
    return static_cast<std::uint16_t>(1u << (4 * ch + partner));
}
// All twelve valid bits.
inline constexpr std::uint16_t kAllSyncBits = 0x7BDE;

class Sequence {
public:
    Sequence();

    ChannelTable& Table(int ch) { return tables_[static_cast<size_t>(ch)]; }
    const ChannelTable& Table(int ch) const { return tables_[static_cast<size_t>(ch)]; }

    // The row accessors with the channel (0..3) naming the table.
    void InsertRow(int ch, int position, int timeMs, int output) { Table(ch).InsertRow(position, timeMs, output); }
    bool SetRow(int ch, int row, int timeMs, int output) { return Table(ch).SetRow(row, timeMs, output); }
    RowValue ReadRow(int ch, int row) const { return Table(ch).ReadRow(row); }
    int SelectedRow(int ch) const { return Table(ch).SelectedRow(); }

    int ItemCount() const;
    std::int64_t TotalTimeMs() const;
    std::string TotalTimeText() const { return FormatTotalTime(TotalTimeMs()); }

    // The Loops text, verbatim as typed or read; loopCount reads it.
    const std::string& LoopText(int ch) const { return loopTexts_[static_cast<size_t>(ch)]; }
    void SetLoopText(int ch, std::string text) { loopTexts_[static_cast<size_t>(ch)] = std::move(text); }
    int LoopCount(int ch) const { return ParseLeadingInt(LoopText(ch)); }

    bool SyncWith(int ch, int partner) const { return (syncWord_ & SyncMask(ch, partner)) != 0; }
    void SetSyncWith(int ch, int partner, bool on);
    // Every ticked box as its bit (the file's SyncWord).
    std::uint16_t SyncWord() const { return syncWord_; }
    // Ticks the boxes whose bits are set; never unticks one.
    void TickSync(std::uint32_t word) { syncWord_ = static_cast<std::uint16_t>(syncWord_ | (word & kAllSyncBits)); }

    // Empties the tables, sets the loop texts to "0", unticks every box.
    void ClearSequence();

    bool operator==(const Sequence&) const = default;

private:
    std::array<ChannelTable, kChannelCount> tables_;
    std::array<std::string, kChannelCount> loopTexts_;
    std::uint16_t syncWord_ = 0;
};

}  // namespace fadewise
