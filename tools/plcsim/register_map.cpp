/*
 * Keeps the loader's holding registers in a libmodbus mapping that has only a holding-register
 * table, starting at the span's first register, so every access turns a register number into an
 * index by subtracting span.first. get32 and bytes are built on get. overlap intersects two spans
 * for callers that must know which registers a request shares with a span.
 */
#include "register_map.h"

#include <algorithm>
#include <cassert>
#include <new>

namespace plcsim {

std::optional<RegisterSpan> overlap(RegisterSpan a, RegisterSpan b) {
    // The sums are taken in 32 bits so that a span ending at 65536 does not wrap. For example,
    // {10, 5} and {12, 10} give first 12 and end 15, so {12, 3}; touching spans such as {0, 4} and
    // {4, 2} give nothing.
    const std::uint32_t first = std::max<std::uint32_t>(a.first, b.first);
    const std::uint32_t end = std::min(a.end(), b.end());
    if (first >= end) return std::nullopt;
    return RegisterSpan{static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(end - first)};
}

RegisterMap::RegisterMap(RegisterSpan span)
    : m_span(span), m_mapping(modbus_mapping_new_start_address(0, 0, 0, 0, span.first, span.count, 0, 0)) {
    if (m_mapping == nullptr) throw std::bad_alloc();
}

RegisterMap::~RegisterMap() { modbus_mapping_free(m_mapping); }

std::uint16_t RegisterMap::get(std::uint16_t reg) const {
    assert(m_span.contains(reg));
    return m_mapping->tab_registers[reg - m_span.first];
}

void RegisterMap::set(std::uint16_t reg, std::uint16_t value) {
    assert(m_span.contains(reg));
    m_mapping->tab_registers[reg - m_span.first] = value;
}

std::uint32_t RegisterMap::get32(std::uint16_t reg) const {
    // Registers 0x1234 at reg and 0x0001 at reg + 1 give 0x00011234; both registers must lie in
    // the span.
    return get(reg) | std::uint32_t{get(static_cast<std::uint16_t>(reg + 1))} << 16;
}

void RegisterMap::clear() { std::fill_n(m_mapping->tab_registers, m_span.count, std::uint16_t{0}); }

std::vector<std::uint8_t> RegisterMap::bytes(RegisterSpan span) const {
    std::vector<std::uint8_t> out;
    out.reserve(std::size_t{span.count} * 2);
    for (std::uint32_t reg = span.first; reg < span.end(); ++reg) {
        const std::uint16_t value = get(static_cast<std::uint16_t>(reg));
        out.push_back(static_cast<std::uint8_t>(value & 0xFF));
        out.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    return out;
}

}  // namespace plcsim
