// The PLC's set-up as the code image header carries it, and how it is formed from the option lists'
// positions (see option_lists.h).
#pragma once

#include <array>
#include <cstdint>

namespace plc {

// A list without a selection. Only a settings file that stored a position its list does not have leads to
// it; the words then carry the position's bits as they are (0xFFFF, or all ones within a packed field).
inline constexpr int kNoSelection = -1;

struct PlcParameterBlock {
    std::uint32_t modelCode = 0;
    std::uint32_t headerMark1 = 0;
    std::uint32_t headerMark2 = 0;
    std::uint16_t port1Protocol = 0;
    std::uint16_t port1Baud = 0;
    std::uint16_t port1Station = 0;
    std::uint16_t port1Mode = 0;
    std::uint16_t highSpeedInput = 0;
    std::uint16_t highSpeedOutputs = 0;  // output 1 in bits 0-3, output 2 in bits 4-7
    std::uint16_t ext1Port = 0;          // mode bit 0, protocol bits 1-3, baud bits 4-7, station bits 8-15
    std::uint16_t ext2Port = 0;          // the same layout

    bool operator==(const PlcParameterBlock&) const = default;
};

// The PLC's serial ports. A port's number indexes ListPositions::ports, the port lists of the window and
// the settings keys uart, uart2, uart3.
enum PortNumber : std::uint8_t { kPort1, kExt1, kExt2, kPortCount };

// Zero-based positions in the option lists, or kNoSelection.
struct PortPositions {
    int mode;
    int protocol;
    int baud;
    int station;

    bool operator==(const PortPositions&) const = default;
};

struct ListPositions {
    int model;
    std::array<PortPositions, kPortCount> ports;  // by PortNumber
    int highSpeedInput;
    int highSpeedOutput1;
    int highSpeedOutput2;

    bool operator==(const ListPositions&) const = default;
};

inline constexpr std::uint32_t kHeaderMark1 = 12345678;
inline constexpr std::uint32_t kHeaderMark2 = 87654321;

// What the window shows at its first start, before any settings file exists.
ListPositions defaultPositions();

// Every word is formed from the positions alone; nothing of an earlier block survives.
PlcParameterBlock fillParameterBlock(const ListPositions& positions);

// The window's model rule: a model without high-speed outputs (models.h) has both lists held at "不使用".
// The block itself does not enforce it; callers that build positions outside the window apply it.
void applyModelRule(ListPositions& positions);

}  // namespace plc
