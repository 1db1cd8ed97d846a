// The writer, ParseHexWord, the Latin-1 conversion and the round trip.
#include "files/sequence_file.h"

#include <gtest/gtest.h>

#include <random>

#include "files/latin1.h"

namespace fadewise {
namespace {

// The expected bytes of WorkedExample are joined by CR LF, with none after #End. Items are written
// as time;output joined by ':', loop texts are joined by ':', and sync is four upper-case hex
// digits. Ticking channel 1 with 4 sets 0x0008 and channel 4 with 1 sets 0x1000, together 1008.
const char kWorkedExample[] =
    "#Sync=1008\r\n#Loops=3:0:0:1\r\n#Channel1=1000;100:500;0\r\n#Channel2=\r\n#Channel3=\r\n"
    "#Channel4=2000;50\r\n#End";

// Channels and rows are 0-based here, while the file numbers channels from 1.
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

// What the file carries: rows as ReadRow gives them, loop texts, boxes.
// Index cells and selections are not part of the file.
void ExpectSameContent(const Sequence& a, const Sequence& b) {
    for (int ch = 0; ch < kChannelCount; ++ch) {
        // ASSERT rather than EXPECT stops before the row loop can call ReadRow past the end of the
        // shorter table.
        ASSERT_EQ(a.Table(ch).RowCount(), b.Table(ch).RowCount()) << "channel " << ch + 1;
        for (int row = 0; row < a.Table(ch).RowCount(); ++row) {
            EXPECT_EQ(a.ReadRow(ch, row), b.ReadRow(ch, row)) << "channel " << ch + 1 << " row " << row;
        }
        EXPECT_EQ(a.LoopText(ch), b.LoopText(ch)) << "channel " << ch + 1;
    }
    EXPECT_EQ(a.SyncWord(), b.SyncWord());
}

TEST(WriteSequenceFile, WorkedExampleIsByteExact) {
    const auto bytes = WriteSequenceFile(WorkedExample());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, kWorkedExample);
}

TEST(WriteSequenceFile, LineFormsOfUnusualContent) {
    // Every box is ticked, including each channel with itself, yet the word is 7BDE: the
    // self-pairs 0x8421 are never written.
    Sequence s;
    for (int ch = 0; ch < kChannelCount; ++ch) s.SetLoopText(ch, "");
    for (int ch = 0; ch < kChannelCount; ++ch)
        for (int p = 0; p < kChannelCount; ++p) s.SetSyncWith(ch, p, true);
    // -1235 ms is written as -1240 and 40990 ms is kept as is. A negative output passes through
    // too, so the file carries values the chip image would clamp.
    s.InsertRow(1, 0, -1235, -5);
    s.InsertRow(1, 1, 40990, 100);
    EXPECT_EQ(*WriteSequenceFile(s),
              "#Sync=7BDE\r\n#Loops=:::\r\n#Channel1=\r\n#Channel2=-1240;-5:40990;100\r\n#Channel3=\r\n"
              "#Channel4=\r\n#End");

    Sequence one;
    one.SetSyncWith(0, 1, true);  // a single low bit is still four digits
    one.InsertRow(0, 0, 10, 1);
    // The first 12 bytes are "#Sync=", four digits and CR LF, so this checks the zero padding.
    EXPECT_EQ(WriteSequenceFile(one)->substr(0, 12), "#Sync=0002\r\n");
}

TEST(WriteSequenceFile, LoopTextsBecomeLatin1OrAreRefusedNamingTheChannel) {
    // Loop texts are held as UTF-8 and written as Latin-1, so "ä" (C3 A4) becomes the single byte
    // E4.
    Sequence s = WorkedExample();
    s.SetLoopText(1, "\xC3\xA4" "5");  // "ä5"
    const auto bytes = WriteSequenceFile(s);
    ASSERT_TRUE(bytes);
    EXPECT_NE(bytes->find("#Loops=3:\xE4" "5:0:1\r\n"), std::string::npos);

    struct Case {
        const char* text;
        const char* reason;
    };
    const Case refused[] = {
        {"\xE2\x82\xAC", "cannot store"},  // U+20AC, beyond code 255
        {"\xF0\x9F\x92\xA1", "cannot store"},
        {"\xC3", "cannot store"},  // broken UTF-8
        {"1:2", "\":\""},
        {"1\n2", "line break"},
    };
    // Each refused text yields no bytes and an error naming the 1-based channel and the reason.
    // ':' separates the loop fields and a line break would end the line, so neither can be stored.
    for (const auto& c : refused) {
        Sequence bad = WorkedExample();
        bad.SetLoopText(2, c.text);
        std::string error;
        EXPECT_FALSE(WriteSequenceFile(bad, &error)) << c.text;
        EXPECT_NE(error.find("channel 3"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(Latin1, ConvertsEveryByteBothWays) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::string utf8 = Latin1ToUtf8(all);
    // The 128 ASCII bytes stay one byte each and the 128 upper bytes become two each, giving 384
    // bytes.
    EXPECT_EQ(utf8.size(), 128u + 2u * 128u);
    EXPECT_EQ(Latin1ToUtf8("\xE4\xFF"), "\xC3\xA4\xC3\xBF");
    const auto back = Utf8ToLatin1(utf8);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, all);
    EXPECT_FALSE(Utf8ToLatin1("\xC4\x80"));  // U+0100
    EXPECT_FALSE(Utf8ToLatin1("\xC2" "A"));  // lead byte without continuation
}

// Only hex digits of either case are accepted, and an empty text counts as 0. A prefix, sign,
// space or other letter gives nullopt, and ParseHexWord turns that into 0.
TEST(ParseHexWord, ValuesAndFaults) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> value;
    };
    const Case cases[] = {
        {"", 0u},
        {"1008", 0x1008u},
        {"7bde", 0x7BDEu},
        {"7BDE", 0x7BDEu},
        {"0042", 0x42u},
        {"ffffffff", 0xFFFFFFFFu},
        {"123456789", 0x23456789u},  // more than eight digits keep the last eight
        {"0000000000000000000000000000000000000042", 0x42u},
        {"0x10", std::nullopt},
        {" 10", std::nullopt},
        {"10 ", std::nullopt},
        {"12G4", std::nullopt},
        {"-1", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TryParseHexWord(c.text), c.value) << '"' << c.text << '"';
        EXPECT_EQ(ParseHexWord(c.text), c.value.value_or(0)) << '"' << c.text << '"';
    }
}

TEST(SequenceFileRoundTrip, WorkedExample) {
    // The exact worked bytes, read into an empty base, must give the same content and no warnings.
    const auto read = ReadSequenceFile(kWorkedExample, Sequence{});
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_TRUE(read.warnings.empty());
    ExpectSameContent(read.sequence, WorkedExample());
}

// The fixed seed makes a failure repeat. Loop texts include CRs, ';', leading spaces and
// non-ASCII, all of which the writer and reader must carry verbatim.
TEST(SequenceFileRoundTrip, GeneratedSequencesComeBackUnchanged) {
    const char* loopTexts[] = {"0", "", "255", "12abc", "-3", "\xC3\xA4\xC3\xB6", "a\rb", "  7", "x\r", ";"};
    std::mt19937 rng(12345);
    for (int round = 0; round < 200; ++round) {
        Sequence s;
        const int items = static_cast<int>(rng() % (MaxItems + 1));
        for (int i = 0; i < items; ++i) {
            const int ch = static_cast<int>(rng() % kChannelCount);
            // pos runs from 0 to RowCount, so an insert can land at any row including after the
            // last.
            const int pos = static_cast<int>(rng() % static_cast<unsigned>(s.Table(ch).RowCount() + 1));
            // Every tenth round shifts times down by 20000, so negative times also make the round
            // trip.
            const int time = static_cast<int>(rng() % 41000) - (round % 10 == 0 ? 20000 : 0);
            const int output = static_cast<int>(rng() % 101);
            s.InsertRow(ch, pos, time, output);
        }
        for (int ch = 0; ch < kChannelCount; ++ch) {
            s.SetLoopText(ch, loopTexts[rng() % std::size(loopTexts)]);
            for (int p = 0; p < kChannelCount; ++p) s.SetSyncWith(ch, p, rng() % 2 == 1);
        }
        const auto bytes = WriteSequenceFile(s);
        ASSERT_TRUE(bytes);
        const auto read = ReadSequenceFile(*bytes, Sequence{});
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_TRUE(read.warnings.empty());
        ExpectSameContent(read.sequence, s);
        // Written again, the file is the same bytes.
        EXPECT_EQ(WriteSequenceFile(read.sequence), bytes);
    }
}

}  // namespace
}  // namespace fadewise
