// Whole RTU frames for the master's and the reply scanner's tests: the bytes as written, then sealed
// with their CRC, or with it spoilt.
#pragma once

#include <cstdint>
#include <vector>

#include "download/modbus_frames.h"

namespace download::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes withCrc(Bytes frame) {
    appendCrc(frame);
    return frame;
}

inline Bytes damagedCrc(Bytes frame) {
    frame.back() ^= 0x01;
    return frame;
}

}  // namespace download::testing
