// Text from outside (file names, arguments, a device's serial) made safe to
// show on a terminal and short enough to read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fadewise {

// The length of the well-formed UTF-8 sequence that begins at `at` (shortest
// form, no surrogates, at most U+10FFFF), or 0 when none begins there.
std::size_t Utf8Length(std::string_view text, std::size_t at);

// The text of a console or message box line that escapes what a terminal
// would act on: control characters (C0, DEL, C1) and bytes that are not
// UTF-8 appear as \xNN; everything else, backslashes included, as it is.
std::string EscapeControlCharacters(std::string_view text);

// An argument echoed in a message: escaped as above and, when longer than
// maxChars characters, cut there with "..." appended.
inline constexpr std::size_t kMaxEchoedChars = 200;
std::string EchoArgument(std::string_view argument, std::size_t maxChars = kMaxEchoedChars);

}  // namespace fadewise
