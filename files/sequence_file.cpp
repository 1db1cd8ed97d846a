/*
 * Writes a Sequence as the CR LF text Save produces and reads such text back on top of a base
 * sequence. ReadSequenceFile splits the bytes into lines and hands each to a Reader, which applies
 * Sync, Loops and ChannelN lines to its own copy of the base while counting items. Finish then
 * returns either that copy with its warnings or, when base and file items together pass MaxItems,
 * the untouched base with an error. Loop texts go from Latin-1 to UTF-8 on read and back on write,
 * where one unwritable text fails the whole write.
 */
#include "files/sequence_file.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "files/latin1.h"
#include "files/warning_list.h"

namespace fadewise {

namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void AppendInt(std::string& out, int value) {
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    // An int takes at most 11 characters with its sign, so the 16-byte buffer is always large
    // enough and res.ptr marks the end.
    out.append(buf, res.ptr);
}

// A value quoted in a message: long or binary values must not flood the
// user's screen, so only printable ASCII is shown and the rest is cut.
std::string Preview(std::string_view value) {
    constexpr size_t kMax = 24;
    std::string out;
    for (size_t i = 0; i < value.size() && i < kMax; ++i) {
        const char c = value[i];
        out.push_back(c >= 0x20 && c < 0x7F ? c : '?');
    }
    // A 30-byte value shows its first 24 bytes followed by "...".
    if (value.size() > kMax) out += "...";
    return out;
}

// Open's line-by-line pass. Nothing is inserted once the file is known to
// pass MaxItems, but counting goes on so the refusal can say how many items
// the file holds.
class Reader {
public:
    // result_ starts as a copy of base, so every line edits the copy and the caller's sequence
    // stays as it was.
    explicit Reader(const Sequence& base) : baseItems_(base.ItemCount()) { result_.sequence = base; }

    void Line(std::string_view line, long long lineNo) {
        // Every key is followed by "=" and begins with a letter that does
        // not occur again before that "=", so "its first occurrence begins
        // at the second character" is the same as "the line continues with
        // the key right after its first character".
        if (line.size() < 2) return;
        const std::string_view rest = line.substr(1);
        if (rest.starts_with("Sync=")) {
            Sync(rest.substr(5), lineNo);
        } else if (rest.starts_with("Loops=")) {
            Loops(rest.substr(6));
        } else if (rest.size() >= 9 && rest.starts_with("Channel") && rest[7] >= '1' && rest[7] <= '4' &&
                   rest[8] == '=') {
            Channel(rest[7] - '1', rest.substr(9));
        }
    }

    SequenceReadResult Finish(const Sequence& base) {
        // Rows inserted by earlier lines, before the limit was passed, are dropped here, because
        // the refusal carries base and not result_.
        if (baseItems_ + fileItems_ > MaxItems) {
            SequenceReadResult refused;
            refused.sequence = base;
            char buf[200];
            if (baseItems_ == 0) {
                std::snprintf(buf, sizeof buf,
                              "The file holds %lld items, more than the %d a sequence can have; nothing was loaded.",
                              fileItems_, MaxItems);
            } else {
                std::snprintf(buf, sizeof buf,
                              "The file holds %lld items and the tables already hold %d, together more than the "
                              "%d a sequence can have; nothing was loaded.",
                              fileItems_, baseItems_, MaxItems);
            }
            refused.error = buf;
            return refused;
        }
        // Warnings are handed over only with an accepted file; a refused result carries none.
        result_.ok = true;
        result_.warnings = warnings_.Lines();
        return std::move(result_);
    }

private:
    // Once true it stays true, because fileItems_ only grows; Sync and Loops check it before
    // editing, Channel after counting.
    bool Refused() const { return baseItems_ + fileItems_ > MaxItems; }

    void Sync(std::string_view value, long long lineNo) {
        if (Refused()) return;
        const auto word = TryParseHexWord(value);
        // A full list only counts the warning, so files with many bad lines cost no string
        // building.
        if (!word && warnings_.Full()) {
            warnings_.Skip();
            return;
        }
        if (!word) {
            warnings_.Add("line " + std::to_string(lineNo) + ": the Sync value \"" + Preview(value) +
                                       "\" is not a hexadecimal number; no sync box was ticked");
            return;
        }
        result_.sequence.TickSync(*word);
    }

    void Loops(std::string_view value) {
        if (Refused()) return;
        // Fields after the fourth are ignored; missing ones become empty.
        for (int ch = 0; ch < kChannelCount; ++ch) {
            const size_t colon = value.find(':');
            const std::string_view field = value.substr(0, colon);
            result_.sequence.SetLoopText(ch, Latin1ToUtf8(field));
            value = colon == std::string_view::npos ? std::string_view{} : value.substr(colon + 1);
        }
    }

    void Channel(int ch, std::string_view value) {
        if (value.empty()) return;
        // A trailing ":" (never written by Save) closes the list; it does
        // not add an empty item.
        if (value.back() == ':') value.remove_suffix(1);
        // Items are counted before the limit check, so Finish can report the file's full count
        // even after inserting stopped; a line of n colons holds n + 1 items.
        const long long items = 1 + std::count(value.begin(), value.end(), ':');
        fileItems_ += items;
        if (Refused()) return;
        // position restarts at 0 for each line, so a second line for the same channel puts its
        // items above those of the first.
        int position = 0;
        size_t start = 0;
        while (true) {
            const size_t colon = value.find(':', start);
            const std::string_view item = value.substr(start, colon == std::string_view::npos ? value.npos : colon - start);
            const size_t semi = item.find(';');
            // An item without ";" is read as an output alone with an empty time text; "100;50"
            // gives time "100" and output "50".
            const std::string_view timeText = semi == std::string_view::npos ? std::string_view{} : item.substr(0, semi);
            const std::string_view outputText = semi == std::string_view::npos ? item : item.substr(semi + 1);
            result_.sequence.InsertRow(ch, position++, ParseLeadingInt(timeText), ParseLeadingInt(outputText));
            if (colon == std::string_view::npos) break;
            start = colon + 1;
        }
    }

    SequenceReadResult result_;
    WarningList warnings_;
    const int baseItems_;
    // Printed with %lld in Finish; it sums the items of every Channel line, even lines not
    // applied.
    long long fileItems_ = 0;
};

}  // namespace

std::optional<std::uint32_t> TryParseHexWord(std::string_view text) {
    std::uint32_t value = 0;
    for (const char c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0) return std::nullopt;
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return value;
}

std::uint32_t ParseHexWord(std::string_view text) { return TryParseHexWord(text).value_or(0); }

// Every loop text is checked before any output is built, so a failure returns nothing partial and
// names the first channel that fails.
std::optional<std::string> WriteSequenceFile(const Sequence& sequence, std::string* error) {
    std::string loops[kChannelCount];
    for (int ch = 0; ch < kChannelCount; ++ch) {
        const std::string& text = sequence.LoopText(ch);
        const char* fault = nullptr;
        auto latin1 = Utf8ToLatin1(text);
        if (!latin1) {
            fault = "holds a character that the sequence file cannot store (only codes up to 255 fit)";
        } else if (latin1->find(':') != std::string::npos) {
            fault = "holds a \":\", which the sequence file uses to separate the loop texts";
        } else if (latin1->find('\n') != std::string::npos) {
            fault = "holds a line break, which would end the line in the sequence file";
        }
        if (fault) {
            if (error) *error = "The loop text of channel " + std::to_string(ch + 1) + " " + fault + ".";
            return std::nullopt;
        }
        loops[ch] = std::move(*latin1);
    }

    std::string out;
    out.reserve(64 + 16 * static_cast<size_t>(sequence.ItemCount()));
    char sync[8];
    // At least four uppercase digits, so a word of 0x12 is written 0012.
    std::snprintf(sync, sizeof sync, "%04X", static_cast<unsigned>(sequence.SyncWord()));
    out += "#Sync=";
    out += sync;
    out += "\r\n#Loops=";
    for (int ch = 0; ch < kChannelCount; ++ch) {
        if (ch > 0) out += ':';
        out += loops[ch];
    }
    out += "\r\n";
    for (int ch = 0; ch < kChannelCount; ++ch) {
        out += "#Channel";
        out += static_cast<char>('1' + ch);
        out += '=';
        const ChannelTable& table = sequence.Table(ch);
        // Rows go top to bottom as time;output joined by ":" with no trailing ":", and the reader
        // inserts them at positions 0, 1, ..., restoring the same order.
        for (int row = 0; row < table.RowCount(); ++row) {
            if (row > 0) out += ':';
            const RowValue v = table.ReadRow(row);
            AppendInt(out, v.timeMs);
            out += ';';
            AppendInt(out, v.output);
        }
        out += "\r\n";
    }
    // The reader matches "#End" to no key and skips it.
    out += "#End";
    return out;
}

SequenceReadResult ReadSequenceFile(std::string_view bytes, const Sequence& base) {
    Reader reader(base);
    long long lineNo = 0;
    size_t pos = 0;
    while (pos < bytes.size()) {
        const size_t lf = bytes.find('\n', pos);
        std::string_view line = bytes.substr(pos, lf == std::string_view::npos ? bytes.npos : lf - pos);
        // CR LF and a lone LF both end a line; a CR anywhere else is text.
        if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        reader.Line(line, ++lineNo);
        pos = lf == std::string_view::npos ? bytes.size() : lf + 1;
    }
    // Finish takes base again so a refusal can return it unchanged.
    return reader.Finish(base);
}

}  // namespace fadewise
