/*
 * Tests for the text parsers behind the simulation options. These cover adapter specs written as
 * model, then an optional colon and comma-separated chip addresses, and semicolon-separated lists
 * of such specs. They also cover faults written as a kind, an optional code and a count after "@",
 * and latency values. Good inputs are checked field by field. Bad inputs must fail, with an error
 * message that quotes the offending part.
 */
#include "transfer/simulation_setup.h"

#include <gtest/gtest.h>

namespace fadewise {
namespace {

TEST(SimulationSetupTest, GoodAdapterTexts) {
    struct Case {
        const char* text;
        std::uint32_t productId;
        std::vector<std::uint8_t> addresses;
    };
    // Model letters are matched without regard to case. Addresses are hex with or without 0x,
    // spaces around ':' and ',' are ignored, and a model with no colon has no chips.
    const Case cases[] = {
        {"A", kProductBridgeletA, {}},
        {"a2:50", kProductBridgeletA2, {0x50}},
        {"B:0x50,7f,01", kProductBridgeletB, {0x50, 0x7F, 0x01}},
        {" C : 50 , 51 ", kProductBridgeletC, {0x50, 0x51}},
        {"D:7F", kProductBridgeletD, {0x7F}},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseSimulatedAdapter(c.text);
        ASSERT_TRUE(parsed) << c.text << ": " << parsed.error;
        EXPECT_EQ(parsed.value->model->productId, c.productId) << c.text;
        EXPECT_EQ(parsed.value->chipAddresses, c.addresses) << c.text;
    }
}

TEST(SimulationSetupTest, BadAdapterTextsNameWhatIsWrong) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "unknown model \"\""},      {"E:50", "unknown model \"E\""},
        {"A:", "\"\" is not a 7-bit"},   {"A:80", "\"80\" is not a 7-bit"},
        {"A:00", "\"00\" is not a 7-bit"}, {"A:5x", "\"5x\" is not a 7-bit"},
        {"A:50,,51", "\"\" is not"},     {"A:50,50", "given twice"},
        {"A:123456789012345", "is not a 7-bit"},
    };
    for (const auto& [text, message] : cases) {
        const auto parsed = ParseSimulatedAdapter(text);
        EXPECT_FALSE(parsed) << text;
        EXPECT_NE(parsed.error.find(message), std::string::npos) << text << " -> " << parsed.error;
    }
}

TEST(SimulationSetupTest, EnvironmentListSplitsOnSemicolons) {
    // Empty entries, from ";;" or a trailing ';', are skipped, so two adapters remain; the second,
    // "A:50,51", has two addresses.
    const auto list = ParseSimulateList("D:50; A:50,51;;");
    ASSERT_TRUE(list) << list.error;
    ASSERT_EQ(list.value->size(), 2u);
    EXPECT_EQ((*list.value)[1].chipAddresses.size(), 2u);
    EXPECT_TRUE(ParseSimulateList("").value->empty());
    // One unknown model makes the whole list fail.
    EXPECT_FALSE(ParseSimulateList("A:50;Q"));
}

TEST(SimulationSetupTest, Faults) {
    struct Case {
        const char* text;
        SimFault::Kind kind;
        int n;
        int code;
    };
    // The number after '@' is n. The number after '=' is the code, read as decimal or as hex with
    // 0x, so 0x10 gives 16. "silent" takes no count and leaves n at 0.
    const Case good[] = {
        {"nack@1", SimFault::Kind::Nack, 1, 0},
        {"noreply@12", SimFault::Kind::NoReply, 12, 0},
        {"chip-error=4@3", SimFault::Kind::ChipError, 3, 4},
        {"chip-error=0x10@1", SimFault::Kind::ChipError, 1, 16},
        {"silent", SimFault::Kind::Silent, 0, 0},
        {"unplug@300", SimFault::Kind::Unplug, 300, 0},
    };
    for (const Case& c : good) {
        const auto parsed = ParseSimFault(c.text);
        ASSERT_TRUE(parsed) << c.text << ": " << parsed.error;
        EXPECT_EQ(parsed.value->kind, c.kind) << c.text;
        EXPECT_EQ(parsed.value->n, c.n) << c.text;
        EXPECT_EQ(parsed.value->code, c.code) << c.text;
    }
    // Rejected inputs: a missing or non-positive count, a code that needs more than a byte (256),
    // an empty code, an unknown kind, a count on "silent", and a count too large to hold.
    for (const char* bad : {"nack", "nack@0", "nack@-1", "nack@x", "chip-error=256@1", "chip-error=@1", "boom@1",
                            "silent@1", "unplug@99999999999"}) {
        const auto parsed = ParseSimFault(bad);
        EXPECT_FALSE(parsed) << bad;
        // The error message must quote the whole rejected text.
        EXPECT_NE(parsed.error.find(bad), std::string::npos) << parsed.error;
    }
}

TEST(SimulationSetupTest, Latency) {
    EXPECT_EQ(*ParseSimLatency("0").value, 0);
    EXPECT_EQ(*ParseSimLatency("15").value, 15);
    EXPECT_FALSE(ParseSimLatency("-1"));
    EXPECT_FALSE(ParseSimLatency("1.5"));
    // Only whole non-negative numbers are accepted, and 60001 is too large.
    EXPECT_FALSE(ParseSimLatency("60001"));
}

}  // namespace
}  // namespace fadewise
