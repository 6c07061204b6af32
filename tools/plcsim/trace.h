// What the simulator tells the person watching it, on stderr. Frames and decisions appear only
// with tracing on; warnings about a client breaking the loader protocol always appear.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace plcsim {

class Trace {
public:
    explicit Trace(bool enabled);

    bool enabled() const { return m_enabled; }
    // `direction` is "<-" for what arrived and "->" for what was sent.
    void frame(std::string_view direction, std::span<const std::uint8_t> bytes, std::string_view note = {}) const;
    void note(std::string_view text) const;
    void warn(std::string_view text) const;

private:
    void line(std::string_view text) const;

    bool m_enabled;
    std::chrono::steady_clock::time_point m_start;
};

std::string hexBytes(std::span<const std::uint8_t> bytes);
std::string hexNumber(std::uint32_t value);

}  // namespace plcsim
