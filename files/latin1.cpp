/*
 * Converts between Latin-1 bytes and UTF-8 text. Each byte at or above 0x80 becomes a two-byte
 * sequence led by C2 or C3, and the reverse conversion rebuilds that byte. Text it cannot map
 * gives nullopt as a whole rather than a text with characters dropped.
 */
#include "files/latin1.h"

namespace fadewise {

std::string Latin1ToUtf8(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (const char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.push_back(c);
        } else {
            // Bytes 0x80..0xFF have their top two bits 10 or 11, so the lead is always C2 or C3:
            // 0xE9 gives C3 A9.
            out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return out;
}

std::optional<std::string> Utf8ToLatin1(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            out.push_back(utf8[i]);
            continue;
        }
        // Only the two-byte forms of U+0080..U+00FF fit one Latin-1 byte;
        // every longer form is a character beyond 255 or malformed.
        if ((byte == 0xC2 || byte == 0xC3) && i + 1 < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[i + 1]);
            if ((next & 0xC0) == 0x80) {
                // The lead's low two bits are the code's top two: C3 A9 gives (3 << 6) | 0x29 =
                // 0xE9.
                out.push_back(static_cast<char>(((byte & 0x03) << 6) | (next & 0x3F)));
                ++i;
                continue;
            }
        }
        return std::nullopt;
    }
    return out;
}

}  // namespace fadewise
