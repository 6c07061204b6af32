/*
 * Turns the window's list positions into the PLC parameter block, gives the positions of a first
 * start, and applies the model rule to positions. fillParameterBlock builds each word again from
 * the positions. It takes the model code from the model table, using the unchosen row when the
 * position has no row. Port 1's four positions each become a separate word. Each extension port is
 * packed into one word by packedPort. applyModelRule only changes positions, so it must run before
 * fillParameterBlock for its effect to reach the block.
 */
#include "plc/parameter_block.h"

#include "plc/models.h"

namespace plc {

namespace {

// A position kept as a 16-bit word: a missing selection (-1) becomes 0xFFFF.
std::uint16_t word(int position) { return static_cast<std::uint16_t>(position); }

// Protocol sits below baud in the packed word, although the window shows baud first.
std::uint16_t packedPort(const PortPositions& port) {
    // Each field is masked to its width before shifting, so a -1 position fills only its own bits.
    // For example mode 1, protocol 2, baud 9 and station 10 give 1 | 0x4 | 0x90 | 0xA00 = 0x0A95.
    const unsigned packed =
        (static_cast<unsigned>(port.mode) & 1u) | ((static_cast<unsigned>(port.protocol) & 7u) << 1) |
        ((static_cast<unsigned>(port.baud) & 0xFu) << 4) | ((static_cast<unsigned>(port.station) & 0xFFu) << 8);
    return static_cast<std::uint16_t>(packed);
}

}  // namespace

ListPositions defaultPositions() {
    // With mode 0 the protocol list is the slave list, so protocol 1 is "三菱". Baud 9 is "9600",
    // not "<9600>" at position 0. Model 1 is the second row of the model table.
    constexpr PortPositions port{.mode = 0, .protocol = 1, .baud = 9, .station = 10};
    return {.model = 1, .ports = {port, port, port}, .highSpeedInput = 0, .highSpeedOutput1 = 0, .highSpeedOutput2 = 0};
}

PlcParameterBlock fillParameterBlock(const ListPositions& positions) {
    PlcParameterBlock block;
    block.modelCode = modelOrUnchosen(positions.model).modelCode;
    block.headerMark1 = kHeaderMark1;
    block.headerMark2 = kHeaderMark2;
    const PortPositions& port1 = positions.ports[kPort1];
    block.port1Protocol = word(port1.protocol);
    block.port1Baud = word(port1.baud);
    block.port1Station = word(port1.station);
    block.port1Mode = word(port1.mode);
    // Output 1 takes the low nibble and output 2 the next one; positions 2 and 1 give 0x12, and -1
    // in both gives 0xFF.
    block.highSpeedOutputs =
        static_cast<std::uint16_t>((static_cast<unsigned>(positions.highSpeedOutput1) & 0xFu) |
                                   ((static_cast<unsigned>(positions.highSpeedOutput2) << 4) & 0xF0u));
    block.highSpeedInput = word(positions.highSpeedInput);
    block.ext1Port = packedPort(positions.ports[kExt1]);
    block.ext2Port = packedPort(positions.ports[kExt2]);
    return block;
}

void applyModelRule(ListPositions& positions) {
    // An unchosen model counts as the second row, which has high-speed outputs, so it clears
    // nothing.
    if (modelOrUnchosen(positions.model).highSpeedOutputs) return;
    positions.highSpeedOutput1 = 0;
    positions.highSpeedOutput2 = 0;
}

}  // namespace plc
