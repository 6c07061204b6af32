/*
 * Builds a JSON object's members as text in the order they are added: each add writes a comma when
 * members exist already, then the quoted key and the value, and text() wraps the lot in braces.
 * Keys are not checked for repeats.
 */
#include "cli/json_object.h"

#include <cstdio>

namespace cli {

namespace {

// Texts are UTF-8 already; only quotes, backslashes and control characters need escaping.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

}  // namespace

void JsonObject::key(std::string_view name) {
    if (!m_members.empty()) m_members += ",";
    m_members += quoted(name) + ":";
}

JsonObject& JsonObject::add(std::string_view name, std::string_view text) {
    key(name);
    m_members += quoted(text);
    return *this;
}

JsonObject& JsonObject::add(std::string_view name, std::int64_t number) {
    key(name);
    m_members += std::to_string(number);
    return *this;
}

JsonObject& JsonObject::add(std::string_view name, double number) {
    key(name);
    char text[32];
    // Always three decimals: 1.5 is written as 1.500, and 0.0002 as 0.000.
    std::snprintf(text, sizeof text, "%.3f", number);
    m_members += text;
    return *this;
}

}  // namespace cli
