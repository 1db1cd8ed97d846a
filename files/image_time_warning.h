// Items whose time the chip image cannot hold as it is. The image keeps a
// time in 12 bits of 10 ms (at most 40.95 s), while the editor's lists reach
// 40.99 s and files may bring any time: such an item runs on the chip for
// the time the image stores. Export, Connect and the command line warn with
// the same text before they build the image; the tables stay as they are.
#pragma once

#include <string>
#include <vector>

#include "editor/sequence.h"

namespace fadewise {

struct ClippedItemTime {
    int channel = 0;       // 0..3
    int row = 0;           // 0-based, from the top of the table
    int timeMs = 0;        // as the table holds it
    int storedTimeMs = 0;  // as the image stores it
    bool operator==(const ClippedItemTime&) const = default;
};

// In channel order, then row order; only the items the image packs.
std::vector<ClippedItemTime> FindClippedItemTimes(const Sequence& sequence);

// One warning naming every such item ("Channel 1, row 3: 40.99 s is stored
// as 40.95 s."), channel and row counted from 1 as on screen; empty when
// there is none.
std::string ClippedItemTimesWarning(const Sequence& sequence);

}  // namespace fadewise
