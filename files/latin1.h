// The .seq file is 8-bit text (ISO 8859-1) while the model keeps UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fadewise {

// Every byte stands for the character with the same code, so any byte
// string converts.
std::string Latin1ToUtf8(std::string_view latin1);

// nullopt when the text holds a character beyond code 255 or is not valid
// UTF-8: neither can be written as one byte per character.
std::optional<std::string> Utf8ToLatin1(std::string_view utf8);

}  // namespace fadewise
