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
// the image never wraps a value. Each channel carries at most one sync
// partner, the highest-ranked ticked box. Callers keep ItemCount at most
// MaxItems (the reader and the editor refuse more); should a sequence hold
// more anyway, only the first MaxItems items in channel order are packed,
// with counts to match, so the image never passes kImageMaxSize bytes.
SequenceImage BuildSequenceImage(const Sequence& sequence);

// The two sync bytes alone (bytes 0 and 1 of the image).
std::array<std::uint8_t, 2> ImageSyncBytes(const Sequence& sequence);

// The ".xseq" text: the image padded with zeros to 255 bytes, one byte per
// line as "%02x" with CR LF: always 1 020 bytes. Bytes past the 255th (no
// image built here has any) are not written.
inline constexpr int kExportBlockSize = 255;
std::string FormatImageExport(const SequenceImage& image);

}  // namespace fadewise
