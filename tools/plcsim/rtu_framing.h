// Cuts the byte stream of a serial line into Modbus RTU request frames.
//
// The loader answers only station 255, which libmodbus 3.1.6 cannot be told to serve: its own receive
// path rejects that unit and, while dropping a frame for another unit, swallows the next one too.
// So requests are framed here and only whole, intact frames reach libmodbus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace plcsim {

inline constexpr std::uint8_t kStation = 255;
inline constexpr std::size_t kMaxRtuFrame = 256;  // unit + PDU (253) + CRC

// How long the request that starts with `head` is, CRC included. Function codes whose layout is
// not known here end where the line falls silent, as every RTU frame does.
struct RequestLength {
    enum class Rule { NeedMoreBytes, Known, UntilSilence };
    Rule rule = Rule::NeedMoreBytes;
    std::size_t bytes = 0;  // with Known
};
RequestLength requestLength(std::span<const std::uint8_t> head);

// True when the last two bytes are the CRC-16/MODBUS of the rest, low byte first.
bool crcMatches(std::span<const std::uint8_t> frame);
void appendCrc(std::vector<std::uint8_t>& frame);

struct FramingEvent {
    enum class Kind {
        Request,       // intact, for station 255
        ForOtherUnit,  // intact, another station's business
        BadCrc,        // damaged; everything up to the next silence is thrown away with it
        Truncated,     // the line fell silent before the frame was complete
    };
    Kind kind;
    std::vector<std::uint8_t> bytes;
};

class RequestFramer {
public:
    // Appends one event per frame completed by these bytes.
    void receive(std::span<const std::uint8_t> bytes, std::vector<FramingEvent>& events);
    // The line has been silent for 3.5 characters: a frame in progress ends here.
    void silence(std::vector<FramingEvent>& events);
    // Something is waiting for a silence to be judged.
    bool waitingForSilence() const { return !m_buffer.empty() || m_discarding; }
    // Throwing bytes away after a damaged frame until the line falls silent.
    bool discarding() const { return m_discarding; }

private:
    void cutFrames(std::vector<FramingEvent>& events);

    std::vector<std::uint8_t> m_buffer;
    bool m_discarding = false;  // after a damaged frame the next frame start is only known after a silence
};

}  // namespace plcsim
