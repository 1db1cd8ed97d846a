// The chip image and its .xseq text.
#include "files/sequence_image.h"

#include <gtest/gtest.h>

#include <vector>

namespace fadewise {
namespace {

using Bytes = std::vector<std::uint8_t>;

Sequence WorkedExample() {
    Sequence s;
    s.InsertRow(0, 0, 1000, 100);
    s.InsertRow(0, 1, 500, 0);
    s.InsertRow(3, 0, 2000, 50);
    s.SetLoopText(0, "3");
    s.SetLoopText(3, "1");
    s.SetSyncWith(0, 3, true);
    s.SetSyncWith(3, 0, true);
    return s;
}

// Builds a one-item sequence on channel 1 and returns only the bytes after the header, which are
// that item's three packed bytes.
Bytes ItemBytes(int timeMs, int output) {
    Sequence s;
    s.InsertRow(0, 0, timeMs, output);
    const auto image = BuildSequenceImage(s);
    return Bytes(image.bytes.begin() + kImageHeaderSize, image.bytes.end());
}

TEST(BuildSequenceImage, WorkedExample) {
    // The layout is: two sync bytes, one loop count per channel at offsets 2 to 5, one item count
    // per channel at 6 to 9, then three bytes per item, channel by channel. 10 + 3 × 3 = 19.
    const Bytes expected = {0x08, 0x10, 0x03, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x01,
                            0xFF, 0x64, 0xF0, 0x00, 0x32, 0x00, 0xFF, 0xC8, 0x70};
    const auto image = BuildSequenceImage(WorkedExample());
    EXPECT_EQ(image.bytes, expected);
    EXPECT_EQ(image.length(), 19);
}

// The first byte is the low 8 bits of the 12-bit level and the second the low 8 bits of the time
// in tens of ms. The third holds the level's top 4 bits above the time's top 4. For 1000 ms and
// 100 %, level 0xFFF and time 100 = 0x64 give FF 64 F0.
TEST(BuildSequenceImage, ItemPacking) {
    struct Case {
        int timeMs, output;
        Bytes bytes;
    };
    const Case cases[] = {
        {5000, 25, {0xFF, 0xF4, 0x31}},    // level 0x3FF, time 0x1F4
        {2500, 50, {0xFF, 0xFA, 0x70}},    // level 0x7FF, time 0x0FA
        {10, 1, {0x28, 0x01, 0x00}},
        {40950, 100, {0xFF, 0xFF, 0xFF}},
        {0, 0, {0x00, 0x00, 0x00}},
        // Values the controls never give but a file can: clamped, never wrapped.
        {40960, 100, {0xFF, 0xFF, 0xFF}},  // 40.96 s would wrap to 0.00 s
        {40990, 0, {0x00, 0xFF, 0x0F}},
        {2147483640, 0, {0x00, 0xFF, 0x0F}},
        {-1000, 0, {0x00, 0x00, 0x00}},
        {1000, 101, {0xFF, 0x64, 0xF0}},
        {1000, -1, {0x00, 0x64, 0x00}},
        {1000, 2147483647, {0xFF, 0x64, 0xF0}},
    };
    for (const auto& c : cases) EXPECT_EQ(ItemBytes(c.timeMs, c.output), c.bytes) << c.timeMs << " ms, " << c.output << " %";
}

// The level is output × 4095 / 100 truncated, for example 50 % → 2047. It is rebuilt here from
// byte 0 and the high nibble of byte 2.
TEST(BuildSequenceImage, LevelIsOutputTimes4095Over100ForEveryPercent) {
    for (int output = 0; output <= 100; ++output) {
        const Bytes b = ItemBytes(10, output);
        const int level = b[0] | ((b[2] >> 4) << 8);
        EXPECT_EQ(level, output * 4095 / 100) << output;
    }
}

// Offset 4 is channel 3's loop count. Leading spaces are skipped and the leading decimal digits
// are read up to the first non-digit. The value is clamped to 0..255, so text without a leading
// number and negative values give 0.
TEST(BuildSequenceImage, LoopCountsAreClamped) {
    struct Case {
        const char* text;
        std::uint8_t byte;
    };
    const Case cases[] = {{"255", 255}, {"abc", 0}, {"", 0}, {"300", 255}, {"-1", 0}, {"12ab", 12},
                          {" 7", 7},    {"99999999999999999999", 255}};
    for (const auto& c : cases) {
        Sequence s = WorkedExample();
        s.SetLoopText(2, c.text);
        EXPECT_EQ(BuildSequenceImage(s).bytes[4], c.byte) << '"' << c.text << '"';
    }
}

// The image uses the file's bit layout, bit 4 × channel + partner with the low byte first. Per
// channel it keeps only the ticked partner with the highest channel number: {0,1} and {0,3} give
// file 0x000A but image 0x0008.
TEST(BuildSequenceImage, SyncKeepsTheHighestRankedPartnerPerChannel) {
    struct Case {
        std::vector<std::pair<int, int>> ticked;  // (channel, partner), 0-based
        std::uint8_t byte0, byte1;
    };
    const Case cases[] = {
        {{}, 0x00, 0x00},
        {{{0, 1}, {0, 3}}, 0x08, 0x00},  // the file would carry 0x000A
        {{{0, 1}, {0, 2}}, 0x04, 0x00},
        {{{0, 1}}, 0x02, 0x00},
        {{{1, 0}, {1, 2}}, 0x40, 0x00},
        {{{1, 0}}, 0x10, 0x00},
        {{{2, 0}, {2, 1}}, 0x00, 0x02},
        {{{2, 0}}, 0x00, 0x01},
        {{{3, 0}, {3, 1}}, 0x00, 0x20},
        {{{3, 0}, {3, 1}, {3, 2}}, 0x00, 0x40},
    };
    for (const auto& c : cases) {
        Sequence s = WorkedExample();
        for (int ch = 0; ch < kChannelCount; ++ch)
            for (int p = 0; p < kChannelCount; ++p) s.SetSyncWith(ch, p, false);
        for (const auto& [ch, p] : c.ticked) s.SetSyncWith(ch, p, true);
        const auto image = BuildSequenceImage(s);
        EXPECT_EQ(image.bytes[0], c.byte0) << c.ticked.size();
        EXPECT_EQ(image.bytes[1], c.byte1) << c.ticked.size();
    }

    // With every box ticked each channel keeps its highest partner: channel 4 for channels 1 to 3
    // and channel 3 for channel 4, giving 0x4888.
    Sequence all = WorkedExample();
    all.TickSync(kAllSyncBits);
    const auto image = BuildSequenceImage(all);
    EXPECT_EQ(image.bytes[0], 0x88);
    EXPECT_EQ(image.bytes[1], 0x48);
}

TEST(BuildSequenceImage, CountsAndLength) {
    Sequence one;
    one.InsertRow(2, 0, 100, 10);
    const auto small = BuildSequenceImage(one);
    EXPECT_EQ(small.length(), 13);
    // Bytes 6 to 9 hold one item count per channel, here one item on channel 3.
    EXPECT_EQ(Bytes(small.bytes.begin() + 6, small.bytes.begin() + 10), (Bytes{0, 0, 1, 0}));

    Sequence full;
    // Each insert goes to row 0 of channel i % 4, so channel 1 gets 21 items and the others 20.
    // The image is 10 + 3 × 81 = 253 bytes.
    for (int i = 0; i < MaxItems; ++i) full.InsertRow(i % kChannelCount, 0, 10 * (i + 1), i % 101);
    const auto image = BuildSequenceImage(full);
    EXPECT_EQ(image.length(), 253);
    EXPECT_EQ(Bytes(image.bytes.begin() + 6, image.bytes.begin() + 10), (Bytes{21, 20, 20, 20}));
    // Items follow channel by channel in row order: channel 2's first row
    // is its last insert, i = 77, which is 780 ms = 78 tens.
    EXPECT_EQ(image.bytes[10 + 3 * 21 + 1], 78);

    // A sequence built past the limit by hand still never passes 253 bytes,
    // and the counts describe exactly the items packed.
    Sequence over = full;
    // Nine extra rows on channel 1 push the sequence past MaxItems.
    for (int i = 0; i < 9; ++i) over.InsertRow(0, 0, 10, 1);
    const auto capped = BuildSequenceImage(over);
    EXPECT_EQ(capped.length(), kImageMaxSize);
    // The four counts sum to exactly MaxItems, so the items left out are also left out of the
    // counts.
    EXPECT_EQ(capped.bytes[6] + capped.bytes[7] + capped.bytes[8] + capped.bytes[9], MaxItems);
}

// Splits on CR LF only. A tail without a line end is kept with a marker, so a missing final CR LF
// shows as a mismatched line instead of vanishing.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back(text.substr(pos) + "<no line end>");
            break;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

TEST(FormatImageExport, WorkedExampleText) {
    const std::string text = FormatImageExport(BuildSequenceImage(WorkedExample()));
    // The export is always 255 lines of two hex digits plus CR LF, 4 bytes each, so 1020 bytes.
    // Lines past the image length read "00".
    EXPECT_EQ(text.size(), 1020u);
    const auto lines = Lines(text);
    ASSERT_EQ(lines.size(), 255u);
    const char* head[] = {"08", "10", "03", "00", "00", "01", "02", "00", "00", "01",
                          "ff", "64", "f0", "00", "32", "00", "ff", "c8", "70"};
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], i < std::size(head) ? head[i] : "00") << "line " << i;
}

TEST(FormatImageExport, AlwaysTwoHundredFiftyFiveLines) {
    Sequence one;
    one.InsertRow(0, 0, 40950, 100);
    Sequence full;
    for (int i = 0; i < MaxItems; ++i) full.InsertRow(3, 0, 40950, 100);
    for (const Sequence* s : {&one, &full}) {
        const auto image = BuildSequenceImage(*s);
        const std::string text = FormatImageExport(image);
        EXPECT_EQ(text.size(), 1020u);
        const auto lines = Lines(text);
        ASSERT_EQ(lines.size(), 255u);
        for (int i = 0; i < 255; ++i) {
            char expected[3];
            // Each expected line is the image byte in two lower-case hex digits, or 00 past the
            // image length.
            std::snprintf(expected, sizeof expected, "%02x", i < image.length() ? image.bytes[static_cast<size_t>(i)] : 0);
            EXPECT_EQ(lines[static_cast<size_t>(i)], expected) << "line " << i;
        }
        EXPECT_EQ(lines[10], "ff");  // lower case
    }
}

}  // namespace
}  // namespace fadewise
