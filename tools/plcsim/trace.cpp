/*
 * Formats the simulator's trace output. frame() and note() build text only when tracing is on,
 * while warn() ignores that switch. All three pass through line(), which stamps seconds since
 * construction and writes to stderr.
 */
#include "trace.h"

#include <cstdio>

namespace plcsim {

Trace::Trace(bool enabled) : m_enabled(enabled), m_start(std::chrono::steady_clock::now()) {}

std::string hexBytes(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    // Each byte takes two digits and a separating space, so {0x0A, 0xFF} gives "0a ff".
    text.reserve(bytes.size() * 3);
    for (const std::uint8_t byte : bytes) {
        if (!text.empty()) text += ' ';
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

std::string hexNumber(std::uint32_t value) {
    char text[16];
    // Digits are uppercase, so 255 gives "0xFF"; the widest result, "0xFFFFFFFF", fits in 16 chars
    // with its terminator.
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

void Trace::frame(std::string_view direction, std::span<const std::uint8_t> bytes, std::string_view note) const {
    if (!m_enabled) return;
    std::string text(direction);
    text += ' ';
    text += hexBytes(bytes);
    if (!note.empty()) {
        text += "  (";
        text += note;
        text += ')';
    }
    line(text);
}

void Trace::note(std::string_view text) const {
    if (m_enabled) line(text);
}

void Trace::warn(std::string_view text) const { line(std::string("warning: ") + std::string(text)); }

void Trace::line(std::string_view text) const {
    // One fprintf per line keeps lines whole when a test's client traces to the same stream.
    const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    // The %.*s conversion prints exactly the view's length, because a string_view need not end in
    // a null.
    std::fprintf(stderr, "plcsim: [%9.3f] %.*s\n", elapsed, static_cast<int>(text.size()), text.data());
}

}  // namespace plcsim
