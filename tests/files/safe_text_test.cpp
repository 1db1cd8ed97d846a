// What reaches a terminal from file names and arguments.
#include "files/safe_text.h"

#include <gtest/gtest.h>

#include "files/warning_list.h"

namespace fadewise {
namespace {

// Bytes below 0x20, 0x7f, C1 controls written as UTF-8, and every byte outside a well-formed UTF-8
// sequence become \x plus two lower-case hex digits. Valid multibyte UTF-8 and a plain backslash
// pass unchanged.
TEST(EscapeControlCharacters, EscapesWhatATerminalWouldActOn) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain.seq", "plain.seq"},
        {"a\x1b[2Jb", "a\\x1b[2Jb"},
        {"tab\tnew\nline\r", "tab\\x09new\\x0aline\\x0d"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"del\x7f", "del\\x7f"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x92\xa1", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x92\xa1"},  // UTF-8 stays
        {"csi\xc2\x9b", "csi\\xc2\\x9b"},                                                  // C1 control
        {"latin1\xe9.seq", "latin1\\xe9.seq"},                                             // not UTF-8
        {"cut\xe2\x82", "cut\\xe2\\x82"},                                                   // truncated sequence
        {"over\xc0\xaf", "over\\xc0\\xaf"},                                                 // overlong "/"
        {"sur\xed\xa0\x80", "sur\\xed\\xa0\\x80"},                                          // surrogate
        {"back\\slash", "back\\slash"},
    };
    // Streaming c.shown names the failing case, because the inputs themselves hold raw control
    // bytes.
    for (const Case& c : cases) EXPECT_EQ(EscapeControlCharacters(c.text), c.shown) << c.shown;
}

TEST(EchoArgument, CutsAfter200CharactersNotBytes) {
    EXPECT_EQ(EchoArgument(std::string(200, 'a')), std::string(200, 'a'));
    // Exactly 200 characters pass untouched, and one more is cut to 200 with "..." appended.
    EXPECT_EQ(EchoArgument(std::string(201, 'a')), std::string(200, 'a') + "...");
    std::string euros;
    for (int i = 0; i < 250; ++i) euros += "\xe2\x82\xac";
    std::string cut;
    for (int i = 0; i < 200; ++i) cut += "\xe2\x82\xac";
    // The limit counts characters, not bytes, so 250 three-byte euro signs keep 200 of them (600
    // bytes).
    EXPECT_EQ(EchoArgument(euros), cut + "...");
    // The cut counts input characters before escaping: 300 ESC bytes keep 200, each shown as the
    // four characters \x1b.
    EXPECT_EQ(EchoArgument(std::string(300, '\x1b')), [] {
        std::string escaped;
        for (int i = 0; i < 200; ++i) escaped += "\\x1b";
        return escaped + "...";
    }());
}

TEST(WarningList, KeepsTheFirstAndCountsTheRest) {
    // A limit of 2 keeps the first two lines, and Full turns true once two are held. Each later
    // Add and each Skip only raise the count, so one extra Add and one Skip give the trailing line
    // "2 more lines could not be read".
    WarningList list(2);
    list.Add("one");
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"one"}));
    list.Add("two");
    EXPECT_TRUE(list.Full());
    list.Add("three");
    list.Skip();
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"one", "two", "2 more lines could not be read"}));
}

}  // namespace
}  // namespace fadewise
