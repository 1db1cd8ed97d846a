// What Connect hands to the transfer dialog: the image in a zeroed buffer of
// 256 bytes and its length (10 + 3 x ItemCount).
#pragma once

#include <array>
#include <cstdint>

namespace fadewise {

struct TransferImage {
    std::array<std::uint8_t, 256> imageBytes{};
    int imageLength = 0;
};

}  // namespace fadewise
