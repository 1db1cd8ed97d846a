// How Open reads a file: keys, line ends, items, loops, sync, the limit,
// and input that no writer produces.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "files/sequence_file.h"

namespace fadewise {
namespace {

using Rows = std::vector<RowValue>;

// The defaults, loop text "0" and sync 0, are what an empty base keeps when the file has no Loops
// or Sync line.
struct Expected {
    std::array<Rows, kChannelCount> rows;
    std::array<const char*, kChannelCount> loops{"0", "0", "0", "0"};
    std::uint16_t sync = 0;
};

Expected WithSync(std::uint16_t sync) {
    Expected e;
    e.sync = sync;
    return e;
}

Expected WithLoops(const char* a, const char* b, const char* c, const char* d) {
    Expected e;
    e.loops = {a, b, c, d};
    return e;
}

// Gathers each channel's rows through ReadRow, so a whole channel compares at once and a mismatch
// prints with its label.
void ExpectContent(const Sequence& s, const Expected& e, const std::string& label) {
    for (int ch = 0; ch < kChannelCount; ++ch) {
        Rows rows;
        for (int row = 0; row < s.Table(ch).RowCount(); ++row) rows.push_back(s.ReadRow(ch, row));
        EXPECT_EQ(rows, e.rows[static_cast<size_t>(ch)]) << label << ": channel " << ch + 1;
        EXPECT_EQ(s.LoopText(ch), e.loops[static_cast<size_t>(ch)]) << label << ": channel " << ch + 1;
    }
    EXPECT_EQ(s.SyncWord(), e.sync) << label;
}

// Every case reads into an empty base and must succeed with no warnings; only the content differs.
TEST(ReadSequenceFile, ReadingRules) {
    struct Case {
        const char* label;
        std::string file;
        Expected expected;
    };
    // Same content as the writer's worked example; each row is {time ms, output %}.
    const Expected worked{{Rows{{1000, 100}, {500, 0}}, Rows{}, Rows{}, Rows{{2000, 50}}}, {"3", "0", "0", "1"}, 0x1008};
    // A key counts only from the second character, is case-sensitive and needs its '='. Lines come
    // in any order, and CR LF or LF ends a line while a lone CR stays text. Items split on ':' and
    // time from output at the first ';'. Times round to tens with halves away from zero, and
    // numbers saturate. A repeated Channel line goes above the earlier rows, the last Loops line
    // wins, and Sync lines are ORed.
    const std::vector<Case> cases = {
        {"LF only", "#Sync=1008\n#Loops=3:0:0:1\n#Channel1=1000;100:500;0\n#Channel2=\n#Channel3=\n#Channel4=2000;50\n#End",
         worked},
        {"any order, #End does not stop reading",
         "#End\r\n#Channel4=2000;50\r\n#Loops=3:0:0:1\r\n#Channel1=1000;100:500;0\r\n#Sync=1008\r\n", worked},
        {"any first character", "XSync=1008\r\n Loops=3:0:0:1\r\n#Channel1=1000;100:500;0\r\n\tChannel4=2000;50", worked},
        {"lower-case key skipped", "#sync=0042\r\n#channel1=100;5", {}},
        {"key at the third character skipped", "##Sync=0042\r\n##Channel1=100;5\r\n #Loops=1:2:3:4", {}},
        {"XSync ticks channel 1 Ch2 and channel 2 Ch3", "XSync=0042", WithSync(0x0042)},
        {"lower-case hex ticks all twelve boxes", "#Sync=7bde", WithSync(0x7BDE)},
        {"sync bits outside the twelve boxes tick nothing", "#Sync=8421", WithSync(0x0000)},
        {"more than eight hex digits keep the last eight", "#Sync=7BDE00000042", WithSync(0x0042)},
        {"empty sync value ticks nothing, no warning", "#Sync=", {}},
        {"repeated Sync lines only add boxes", "#Sync=0002\r\n#Sync=1000\r\n#Sync=0000", WithSync(0x1002)},
        {"item without ';' is an output", "#Channel1=100", {{Rows{{0, 100}}}}},
        {"empty item in the middle adds 0 ms 0 %", "#Channel1=100;50::200;75",
         {{Rows{{100, 50}, {0, 0}, {200, 75}}}}},
        {"trailing ':' adds no row", "#Channel2=100;50:200;75:", {{Rows{}, Rows{{100, 50}, {200, 75}}}}},
        {"lone ':' is one empty item", "#Channel3=:", {{Rows{}, Rows{}, Rows{{0, 0}}}}},
        {"'::' is two empty items", "#Channel3=::", {{Rows{}, Rows{}, Rows{{0, 0}, {0, 0}}}}},
        {"empty channel value adds nothing", "#Channel1=\r\n#Channel1=", {}},
        {"output at the first ';' only", "#Channel1=100;50;60", {{Rows{{100, 50}}}}},
        {"signed decimals with white space and garbage", "#Channel1= 1234;+7: -20;-3 :12ab;9x:abc;def",
         {{Rows{{1230, 7}, {-20, -3}, {10, 9}, {0, 0}}}}},
        {"halves round away from zero", "#Channel1=1235;1:1245;2:-1235;3", {{Rows{{1240, 1}, {1250, 2}, {-1240, 3}}}}},
        {"40-digit numbers saturate",
         "#Channel1=9999999999999999999999999999999999999999;-9999999999999999999999999999999999999999",
         {{Rows{{2147483640, INT_MIN}}}}},
        {"second Channel1 line stands above the first", "#Channel1=10;1:20;2\r\n#Channel1=30;3",
         {{Rows{{30, 3}, {10, 1}, {20, 2}}}}},
        {"Loops with one field empties the others", "#Loops=5", WithLoops("5", "", "", "")},
        {"Loops fields after the fourth are ignored", "#Loops=1:2:3:4:5:6", WithLoops("1", "2", "3", "4")},
        {"four empty loop texts", "#Loops=:::", WithLoops("", "", "", "")},
        {"loop texts verbatim, Latin-1 becomes UTF-8", "#Loops= 12ab:\xE4:;x:\r",
         WithLoops(" 12ab", "\xC3\xA4", ";x", "\r")},
        {"last Loops line wins", "#Loops=1:1:1:1\r\n#Loops=2", WithLoops("2", "", "", "")},
        {"CR LF is one line end, other CRs are text", "#Loops=1\r\r\n#Channel1=10;\r5\r\n",
         {{Rows{{10, 5}}}, {"1\r", "", "", ""}}},
        {"keys need their '='", "#Sync 0042\r\n#Channel1 100;5\r\n#Channel5=100;5\r\n#Channel0=1;1", {}},
        {"empty file", "", {}},
        {"blank lines and NUL bytes", std::string("\r\n\n\0\n#Channel1=10;5\0\n", 21), {{Rows{{10, 5}}}}},
    };
    for (const auto& c : cases) {
        const auto read = ReadSequenceFile(c.file, Sequence{});
        // ASSERT stops at the first case that fails to read, so its error is shown rather than a
        // run of content mismatches.
        ASSERT_TRUE(read.ok) << c.label << ": " << read.error;
        EXPECT_TRUE(read.warnings.empty()) << c.label;
        ExpectContent(read.sequence, c.expected, c.label);
    }
}

TEST(ReadSequenceFile, NonHexSyncTicksNothingAndWarnsNamingTheLine) {
    // A non-hex digit, a 0x prefix and a trailing space each add nothing and one warning. Each
    // warning starts with the 1-based line number and names the value. The valid first Sync line
    // still ticks 0x0002.
    const auto read = ReadSequenceFile("#Sync=0002\r\n#Loops=1:2:3:4\r\n#Sync=12G4\r\n#Sync=0x10\r\n#Sync=1000 ", Sequence{});
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.sequence.SyncWord(), 0x0002);
    ASSERT_EQ(read.warnings.size(), 3u);
    EXPECT_EQ(read.warnings[0].rfind("line 3:", 0), 0u) << read.warnings[0];
    EXPECT_NE(read.warnings[0].find("12G4"), std::string::npos) << read.warnings[0];
    EXPECT_EQ(read.warnings[1].rfind("line 4:", 0), 0u) << read.warnings[1];
    EXPECT_EQ(read.warnings[2].rfind("line 5:", 0), 0u) << read.warnings[2];

    // A huge or binary value is cut short in the message.
    const auto big = ReadSequenceFile("#Sync=" + std::string(100000, '\x01'), Sequence{});
    // The 100000 bytes of 0x01 give one warning under 200 bytes in which no raw 0x01 appears.
    ASSERT_EQ(big.warnings.size(), 1u);
    EXPECT_LT(big.warnings[0].size(), 200u);
    EXPECT_EQ(big.warnings[0].find('\x01'), std::string::npos);

    // However many lines are faulty: twenty warnings, then a count.
    std::string noisy;
    for (int i = 0; i < 1000; ++i) noisy += "#Sync=zz\n";
    // After 1000 bad lines reading carries on, so the final valid line still ticks 0x0002. The 980
    // warnings past twenty become one count line.
    const auto many = ReadSequenceFile(noisy + "#Sync=0002", Sequence{});
    ASSERT_EQ(many.warnings.size(), 21u);
    EXPECT_EQ(many.warnings[19].rfind("line 20:", 0), 0u) << many.warnings[19];
    EXPECT_EQ(many.warnings[20], "980 more lines could not be read");
    EXPECT_EQ(many.sequence.SyncWord(), 0x0002);
    // The first 21 lines, 9 bytes each, are one bad line past the twenty, so the count uses the
    // singular "line".
    const auto oneMore = ReadSequenceFile(std::string(noisy, 0, 21 * 9), Sequence{});
    ASSERT_EQ(oneMore.warnings.size(), 21u);
    EXPECT_EQ(oneMore.warnings[20], "1 more line could not be read");
}

// The base the file is read on top of: two rows, a loop text and the sync box for channel 3 with
// 4, bit 4 × 2 + 3 = 11.
Sequence BaseWithRows() {
    Sequence base;
    base.InsertRow(0, 0, 5000, 10);
    base.InsertRow(2, 0, 6000, 20);
    base.SetLoopText(0, "9");
    base.SetSyncWith(2, 3, true);  // 0x0800
    return base;
}

TEST(ReadSequenceFile, AfterTheAnswerNoTheFileIsAddedOnTop) {
    // The file's rows go above the base's rows on the same channel. Sync words are ORed, 0x0800 |
    // 0x0002 = 0x0802, and the base's loop texts survive because the file has no Loops line.
    const auto read = ReadSequenceFile("#Sync=0002\r\n#Channel1=100;1:200;2\r\n#Channel4=300;3", BaseWithRows());
    ASSERT_TRUE(read.ok);
    Expected e;
    e.rows[0] = {{100, 1}, {200, 2}, {5000, 10}};
    e.rows[2] = {{6000, 20}};
    e.rows[3] = {{300, 3}};
    e.loops = {"9", "0", "0", "0"};  // no Loops line: the texts stay
    e.sync = 0x0802;
    ExpectContent(read.sequence, e, "on top of a base");
    // The file's rows carry the Index of their position in their line.
    EXPECT_EQ(read.sequence.Table(0).At(0).index, 0);
    EXPECT_EQ(read.sequence.Table(0).At(1).index, 1);
}

// Builds one Channel line of count items 10;50, 20;50, … ending in CR LF; channel is 1-based as in
// the file.
std::string ItemsLine(int channel, int count) {
    std::string line = "#Channel" + std::to_string(channel) + "=";
    for (int i = 0; i < count; ++i) {
        if (i > 0) line += ':';
        line += std::to_string(10 * (i + 1));
        line += ";50";
    }
    line += "\r\n";
    return line;
}

// The limit counts the rows the file would add plus the rows the base already holds. Above 81,
// nothing is added and the error names the total and the limit.
TEST(ReadSequenceFile, MoreThanMaxItemsIsRefusedWhole) {
    // Exactly 81 items over several lines is fine.
    const auto full = ReadSequenceFile(ItemsLine(1, 40) + ItemsLine(2, 40) + ItemsLine(4, 1), Sequence{});
    ASSERT_TRUE(full.ok) << full.error;
    EXPECT_EQ(full.sequence.ItemCount(), 81);

    struct Case {
        const char* label;
        std::string file;
        Sequence base;
        const char* message;
    };
    const Case cases[] = {
        {"82 in one file", ItemsLine(1, 40) + ItemsLine(2, 40) + ItemsLine(4, 2), Sequence{}, "holds 82 items"},
        {"repeated lines count", ItemsLine(1, 41) + ItemsLine(1, 41), Sequence{}, "holds 82 items"},
        {"trailing empty item counts only where it makes a row", ItemsLine(1, 80) + "#Channel2=::\r\n", Sequence{},
         "holds 82 items"},
        {"file plus the rows kept after No", ItemsLine(3, 80), BaseWithRows(), "already hold 2"},
    };
    for (const auto& c : cases) {
        // Loops and Sync lines come after the items in every case, so the check also shows a
        // refusal drops them and returns the base unchanged.
        const auto read = ReadSequenceFile(c.file + "#Loops=7:7:7:7\r\n#Sync=7BDE", c.base);
        EXPECT_FALSE(read.ok) << c.label;
        EXPECT_NE(read.error.find(c.message), std::string::npos) << c.label << ": " << read.error;
        EXPECT_NE(read.error.find("81"), std::string::npos) << read.error;
        EXPECT_TRUE(read.sequence == c.base) << c.label << ": the base must come back unchanged";
    }
}

TEST(ReadSequenceFile, HostileInputIsSafe) {
    // Each input must come back as a sequence or a refusal with at most
    // MaxItems rows; the sizes make a quadratic reader visibly slow.
    std::vector<std::pair<const char*, std::string>> inputs;
    // 10 << 20 bytes is 10 MiB. Each input drives one path: item splitting, number parsing, loop
    // text, hex parsing, key search, line splitting and lone CRs.
    inputs.emplace_back("10 MB of empty items", "#Channel1=" + std::string(10 << 20, ':'));
    inputs.emplace_back("10 MB number", "#Channel1=" + std::string(10 << 20, '9') + ";" + std::string(10 << 20, '7'));
    inputs.emplace_back("10 MB loop text", "#Loops=" + std::string(10 << 20, 'x'));
    inputs.emplace_back("10 MB sync", "#Sync=" + std::string(10 << 20, 'f'));
    inputs.emplace_back("10 MB line without key", std::string(10 << 20, '#'));
    inputs.emplace_back("10 MB of line ends", std::string(10 << 20, '\n'));
    inputs.emplace_back("10 MB of CRs", std::string(10 << 20, '\r'));
    std::mt19937 rng(7);
    for (int i = 0; i < 20; ++i) {
        std::string bytes(1 << 16, '\0');
        for (auto& b : bytes) b = static_cast<char>(rng());
        // Salt the noise with keys so the reader's paths are taken.
        for (const char* key : {"\n#Channel1=", "\n#Sync=", "\n#Loops=", "\r\n#Channel4="}) bytes.insert(rng() % bytes.size(), key);
        inputs.emplace_back("binary", std::move(bytes));
    }
    // Every input, whether refused or read, must leave at most MaxItems rows, and a refusal must
    // carry an error message.
    for (const auto& [label, bytes] : inputs) {
        const auto read = ReadSequenceFile(bytes, Sequence{});
        EXPECT_LE(read.sequence.ItemCount(), MaxItems) << label;
        if (!read.ok) {
            EXPECT_FALSE(read.error.empty()) << label;
        }
    }

    // inputs[1] is the 10 MiB number. Its time saturates and rounds down to the largest multiple
    // of ten, 2147483640, and its output saturates to INT_MAX.
    const auto number = ReadSequenceFile(inputs[1].second, Sequence{});
    ASSERT_TRUE(number.ok);
    EXPECT_EQ(number.sequence.ReadRow(0, 0), (RowValue{2147483640, INT_MAX}));
    // inputs[2] is kept whole, with all 10 MiB of the loop text stored verbatim.
    const auto loops = ReadSequenceFile(inputs[2].second, Sequence{});
    ASSERT_TRUE(loops.ok);
    EXPECT_EQ(loops.sequence.LoopText(0).size(), size_t{10} << 20);
}

}  // namespace
}  // namespace fadewise
