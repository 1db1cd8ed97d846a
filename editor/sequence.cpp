/*
 * Implements the sequence's value types: time rounding and its text forms, channel tables that
 * keep their selected row in step with inserts and deletes, and the Sequence that joins four
 * tables with loop texts and a 16-bit sync word. InsertRow and SetRow pass every time through
 * StoreTime, so times written that way stay multiples of 10 ms.
 */
#include "editor/sequence.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace fadewise {

int StoreTime(int timeMs) {
    // Largest multiple of 10 that fits an int, so rounding cannot overflow.
    constexpr long long kLimit = (static_cast<long long>(INT_MAX) / 10) * 10;
    long long t = timeMs;
    long long rest = t % 10;  // sign follows t
    long long rounded = t - rest;
    // 1 234 ms gives rest 4 and stays 1 230; 1 236 gives rest 6 and becomes 1 240.
    if (rest >= 5) rounded += 10;
    if (rest <= -5) rounded -= 10;
    return static_cast<int>(std::clamp(rounded, -kLimit, kLimit));
}

std::string FormatTimeSeconds(int storedTimeMs) {
    // Stored times are multiples of 10, so this division loses nothing: 1 240 ms gives 124
    // centiseconds, printed as 1.24.
    long long centis = static_cast<long long>(storedTimeMs) / 10;
    // The sign is printed apart from the digits; otherwise -50 ms would have an integer part of 0
    // and show as 0.05 without its minus.
    const bool negative = centis < 0;
    if (negative) centis = -centis;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%lld.%02lld", negative ? "-" : "", centis / 100, centis % 100);
    return buf;
}

int ParseLeadingInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping at INT_MAX + 1 keeps a long digit run from overflowing, and once negated it
        // still reaches INT_MIN exactly.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    // A positive INT_MAX + 1 clamps back to INT_MAX.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

std::string FormatTotalTime(std::int64_t totalMs) {
    const bool negative = totalMs < 0;
    // Magnitude in unsigned so INT64_MIN cannot overflow.
    std::uint64_t ms = negative ? 0 - static_cast<std::uint64_t>(totalMs) : static_cast<std::uint64_t>(totalMs);
    char buf[64];
    // 3 723 456 ms gives 1 hour, 62 % 60 = 2 minutes, 3 723 % 60 = 3 seconds and 456 ms: "01:02:03
    // .456".
    std::snprintf(buf, sizeof buf, "%s%02llu:%02llu:%02llu .%03llu", negative ? "-" : "",
                  static_cast<unsigned long long>(ms / 3600000), static_cast<unsigned long long>(ms / 60000 % 60),
                  static_cast<unsigned long long>(ms / 1000 % 60), static_cast<unsigned long long>(ms % 1000));
    return buf;
}

void ChannelTable::InsertRow(int position, int timeMs, int output) {
    position = std::clamp(position, 0, RowCount());
    // The Index cell records the clamped position as it was at insert time.
    rows_.insert(rows_.begin() + position, SequenceItem{position, StoreTime(timeMs), output});
    // No selection (-1) is below any position, so it stays none.
    if (selected_ >= position) ++selected_;
}

bool ChannelTable::SetRow(int row, int timeMs, int output) {
    if (row < 0 || row >= RowCount()) return false;
    auto& item = rows_[static_cast<size_t>(row)];
    item.timeMs = StoreTime(timeMs);
    item.output = output;
    return true;
}

RowValue ChannelTable::ReadRow(int row) const {
    if (row < 0 || row >= RowCount()) return {};
    const auto& item = rows_[static_cast<size_t>(row)];
    return {item.timeMs, item.output};
}

bool ChannelTable::DeleteRow(int row) {
    if (row < 0 || row >= RowCount()) return false;
    rows_.erase(rows_.begin() + row);
    // Deleting the selected row clears the selection; a selection below it shifts up one.
    if (selected_ == row) selected_ = -1;
    else if (selected_ > row) --selected_;
    return true;
}

void ChannelTable::Clear() {
    rows_.clear();
    selected_ = -1;
}

void ChannelTable::Select(int row) { selected_ = (row >= 0 && row < RowCount()) ? row : -1; }

std::int64_t ChannelTable::TotalMs() const {
    std::int64_t total = 0;
    for (const auto& item : rows_) total += item.timeMs;
    return total;
}

// Each channel starts with the loop text "0", which reads as a count of 0.
Sequence::Sequence() { loopTexts_.fill("0"); }

int Sequence::ItemCount() const {
    int count = 0;
    for (const auto& t : tables_) count += t.RowCount();
    return count;
}

std::int64_t Sequence::TotalTimeMs() const {
    // The largest of the four channel totals; an empty table totals 0.
    std::int64_t best = tables_[0].TotalMs();
    for (const auto& t : tables_) best = std::max(best, t.TotalMs());
    return best;
}

void Sequence::SetSyncWith(int ch, int partner, bool on) {
    if (ch == partner || ch < 0 || ch >= kChannelCount || partner < 0 || partner >= kChannelCount) return;
    // SyncMask(1, 2) is 1 << 6, the bit 0x40.
    const auto mask = SyncMask(ch, partner);
    // ~mask promotes to int, so the result is narrowed back to 16 bits.
    syncWord_ = static_cast<std::uint16_t>(on ? (syncWord_ | mask) : (syncWord_ & ~mask));
}

void Sequence::ClearSequence() {
    for (auto& t : tables_) t.Clear();
    loopTexts_.fill("0");
    syncWord_ = 0;
}

}  // namespace fadewise
