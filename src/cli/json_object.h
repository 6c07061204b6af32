// One JSON object on one line, for scripts that read plcburn's results (--json).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cli {

class JsonObject {
public:
    JsonObject& add(std::string_view key, std::string_view text);
    JsonObject& add(std::string_view key, const char* text) { return add(key, std::string_view(text)); }
    JsonObject& add(std::string_view key, std::int64_t number);
    JsonObject& add(std::string_view key, double number);
    std::string text() const { return "{" + m_members + "}"; }

private:
    void key(std::string_view name);
    std::string m_members;
};

}  // namespace cli
