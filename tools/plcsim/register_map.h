// The loader's holding registers, kept in a libmodbus mapping so that libmodbus encodes the replies.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <modbus.h>

namespace plcsim {

struct RegisterSpan {
    std::uint16_t first = 0;
    std::uint16_t count = 0;

    std::uint32_t end() const { return std::uint32_t{first} + count; }
    bool contains(std::uint16_t reg) const { return reg >= first && reg < end(); }
    bool contains(RegisterSpan other) const { return other.first >= first && other.end() <= end(); }
};

// The registers both spans cover, if any.
std::optional<RegisterSpan> overlap(RegisterSpan a, RegisterSpan b);

class RegisterMap {
public:
    explicit RegisterMap(RegisterSpan span);
    ~RegisterMap();
    RegisterMap(const RegisterMap&) = delete;
    RegisterMap& operator=(const RegisterMap&) = delete;

    RegisterSpan span() const { return m_span; }
    modbus_mapping_t* mapping() { return m_mapping; }

    // Registers outside span() are a programming error here: requests are checked before they come in.
    std::uint16_t get(std::uint16_t reg) const;
    void set(std::uint16_t reg, std::uint16_t value);
    // 32-bit values take two registers, the low 16 bits in the lower one.
    std::uint32_t get32(std::uint16_t reg) const;
    void clear();

    // The bytes the registers carry in memory order: each register's low byte first.
    std::vector<std::uint8_t> bytes(RegisterSpan span) const;

private:
    RegisterSpan m_span;
    modbus_mapping_t* m_mapping;
};

}  // namespace plcsim
