/*
 * Converts between GBK and UTF-8 with one iconv call each way, giving either the whole converted
 * text or none.
 */
#include "settings/gbk.h"

#include <iconv.h>

namespace settings {

namespace {

std::optional<std::string> convert(std::string_view text, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    // One source byte never becomes more than four target bytes in either direction.
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* outPos = out.data();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(cd, &in, &inLeft, &outPos, &outLeft);
    iconv_close(cd);
    // A failed call or any input left unconverted gives no text instead of a partial one; the
    // descriptor is already closed on both paths.
    if (result == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

std::optional<std::string> gbkToUtf8(std::string_view gbk) { return convert(gbk, "UTF-8", "GBK"); }

std::optional<std::string> utf8ToGbk(std::string_view utf8) { return convert(utf8, "GBK", "UTF-8"); }

}  // namespace settings
