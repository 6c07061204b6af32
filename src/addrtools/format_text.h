// The one way the address tools fill numbers into their texts.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace addrtools {

// Replaces each "%d" of `pattern`, left to right, with the next value in decimal. A "%d" without a value
// is left as it is.
std::string formatText(std::string_view pattern, std::initializer_list<std::int64_t> values);

}  // namespace addrtools
