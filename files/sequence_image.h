// The chip's byte image of a sequence: 10 header bytes and 3 bytes per item.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/sequence.h"

namespace fadewise {

inline constexpr int kImageHeaderSize = 10;
inline constexpr int kImageMaxSize = kImageHeaderSize + 3 * MaxItems;  // 253

struct SequenceImage {
    std::vector<std::uint8_t> bytes;  // 10 + 3 * ItemCount
    int length() const { return static_cast<int>(bytes.size()); }
};

// Builds the image. Times are ms / 10 clamped to 0..4095, levels
// floor(output * 40.95) clamped to 0..4095, loop counts clamped to 0..255:
// the image never wraps a value. Callers keep ItemCount at most MaxItems.
SequenceImage BuildSequenceImage(const Sequence& sequence);

// The ".xseq" text: the image padded with zeros to 255 bytes, one byte per
// line as "%02x" with CR LF: always 1 020 bytes.
inline constexpr int kExportBlockSize = 255;
std::string FormatImageExport(const SequenceImage& image);

}  // namespace fadewise
