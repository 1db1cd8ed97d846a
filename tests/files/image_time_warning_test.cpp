/*
 * Checks that every item whose time lies outside 0 to 40950 ms is reported with the time it is
 * stored as, and that the warning turns each report into one line. The warning uses a singular
 * heading for one item and is an empty string when nothing is clipped.
 */
#include "files/image_time_warning.h"

#include <gtest/gtest.h>

namespace fadewise {
namespace {

TEST(ClippedItemTimes, NamesEveryItemTheImageCannotHoldAndOnlyThose) {
    Sequence s;
    s.InsertRow(0, 0, 40950, 10);  // the longest time the image holds
    s.InsertRow(0, 1, 40960, 10);
    s.InsertRow(2, 0, 40990, 10);
    s.InsertRow(2, 1, 100, 10);
    s.InsertRow(3, 0, 61000, 10);  // only a file brings these
    s.InsertRow(3, 1, -20, 10);
    // Each entry is (channel, row, given ms, stored ms), both indices 0-based, and rows in range
    // are left out. The warning adds 1 to each index and divides by 1000 with two decimals, so {0,
    // 1, 40960, 40950} reads "Channel 1, row 2: 40.96 s is stored as 40.95 s."
    EXPECT_EQ(FindClippedItemTimes(s), (std::vector<ClippedItemTime>{
                                           {0, 1, 40960, 40950},
                                           {2, 0, 40990, 40950},
                                           {3, 0, 61000, 40950},
                                           {3, 1, -20, 0},
                                       }));
    EXPECT_EQ(ClippedItemTimesWarning(s),
              "The chip cannot hold the times of these items:\n"
              "Channel 1, row 2: 40.96 s is stored as 40.95 s.\n"
              "Channel 3, row 1: 40.99 s is stored as 40.95 s.\n"
              "Channel 4, row 1: 61.00 s is stored as 40.95 s.\n"
              "Channel 4, row 2: -0.02 s is stored as 0.00 s.");

    Sequence one;
    one.InsertRow(1, 0, 40970, 0);
    EXPECT_EQ(ClippedItemTimesWarning(one),
              "The chip cannot hold the time of this item:\nChannel 2, row 1: 40.97 s is stored as 40.95 s.");
    EXPECT_EQ(ClippedItemTimesWarning(Sequence{}), "");
}

}  // namespace
}  // namespace fadewise
