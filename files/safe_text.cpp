/*
 * Measures well-formed UTF-8 sequences and rebuilds text with each control character or stray byte
 * written as \xNN. A terminal then shows these bytes rather than acting on them. EchoArgument
 * counts characters with the same measure, so a cut never splits a sequence.
 */
#include "files/safe_text.h"

#include <cstdint>

namespace fadewise {

std::size_t Utf8Length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    // The second byte's range narrows per lead to reject overlong forms, surrogates and codes
    // above U+10FFFF: after E0 it must be A0..BF, after ED 80..9F, after F0 90..BF, after F4
    // 80..8F.
    std::uint8_t low = 0x80, high = 0xBF;  // range of the second byte
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    else return 0;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    // The size test comes first, so a sequence cut short by the end of the text gives 0 before any
    // byte past the end is read.
    if (at + length > text.size() || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

namespace {

void AppendEscaped(std::string& out, std::uint8_t byte) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

}  // namespace

std::string EscapeControlCharacters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8Length(text, at);
        const auto lead = static_cast<std::uint8_t>(text[at]);
        // C1 controls (U+0080..U+009F) are the sequences C2 80..C2 9F.
        const bool control = length == 1 ? (lead < 0x20 || lead == 0x7F)
                                         : (length == 2 && lead == 0xC2 && static_cast<std::uint8_t>(text[at + 1]) < 0xA0);
        // A byte that begins no sequence is escaped alone and the scan moves on one byte, so the
        // next byte may still begin a valid sequence.
        if (length == 0) {
            AppendEscaped(out, lead);
            ++at;
        } else if (control) {
            for (std::size_t i = 0; i < length; ++i) AppendEscaped(out, static_cast<std::uint8_t>(text[at + i]));
            at += length;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

std::string EchoArgument(std::string_view argument, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t at = 0; at < argument.size(); ++chars) {
        // The cut falls on a sequence boundary and escaping is done afterwards, so \xNN escapes do
        // not count toward maxChars.
        if (chars == maxChars) return EscapeControlCharacters(argument.substr(0, at)) + "...";
        const std::size_t length = Utf8Length(argument, at);
        at += length == 0 ? 1 : length;
    }
    return EscapeControlCharacters(argument);
}

}  // namespace fadewise
