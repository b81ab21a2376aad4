// UTF-8 as the batch tool checks it: a JSON line must be UTF-8, and a terminal is shown only UTF-8 as it is.
#pragma once

#include <cstddef>
#include <string_view>

namespace modeshape {

// The length of the UTF-8 sequence starting at text[i] (1 for ASCII), or 0 when the bytes there are not
// one: overlong forms, surrogates and code points past U+10FFFF are not.
std::size_t Utf8Length(std::string_view text, std::size_t i);

// The offset of the first byte that is not part of a UTF-8 sequence, or std::string_view::npos.
std::size_t InvalidUtf8At(std::string_view text);

} // namespace modeshape
