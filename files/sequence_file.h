// The ".seq" sequence file: writer and reader.
//
// The file is 8-bit text (ISO 8859-1), seven lines ending in CR LF, the last
// ("#End") without a line end. The reader recognises lines by key and works
// on a byte buffer; it never touches the editor's sequence until the whole
// file has been read, and it never throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/sequence.h"

namespace fadewise {

// The value of a Sync line: hexadecimal digits of either case, each shifting
// the result four bits left; an empty text gives 0. More than eight digits
// keep the last eight, as a 32-bit shift does. A text holding any character
// that is not a hex digit gives 0 here; TryParseHexWord tells it apart.
std::uint32_t ParseHexWord(std::string_view text);
// As ParseHexWord, but nullopt for a text with a character that is not a
// hex digit. The empty text is a valid 0.
std::optional<std::uint32_t> TryParseHexWord(std::string_view text);

// The file's bytes for a sequence, exactly as Save writes them. Fails
// (returns nullopt and says why in `error`, naming the channel) when a loop
// text cannot be read back as written: a character beyond code 255, which
// the 8-bit file cannot hold (loop texts are UTF-8 in the model), a ":",
// which would split the Loops line into other fields, or a line feed, which
// would end the line.
std::optional<std::string> WriteSequenceFile(const Sequence& sequence, std::string* error = nullptr);

struct SequenceReadResult {
    bool ok = false;
    std::string error;                  // why the file was refused, when !ok
    // "line N: ..." for faults that did not refuse the file: at most
    // kMaxKeptWarnings, then one line saying how many more there were.
    std::vector<std::string> warnings;
    Sequence sequence;                  // ok: `base` with the file applied; !ok: `base` unchanged
};

// Reads `bytes` as Open does on top of `base` (the sequence as New left it,
// or as it was after the answer No): a line's items go to the top of their
// table in file order, Sync only ticks boxes, a Loops line sets all four
// loop texts (Latin-1 bytes become UTF-8). A file that would leave more than
// MaxItems items is refused whole. Any byte string is safe to pass; the time
// taken grows linearly with its size.
SequenceReadResult ReadSequenceFile(std::string_view bytes, const Sequence& base);

}  // namespace fadewise
