// What a framed request asks of the holding registers, checked before anything acts on it.
//
// The checks mirror the ones libmodbus makes in modbus_reply, so the loader never reacts to a write
// that libmodbus then refuses. They also keep requests away from libmodbus 3.1.6's fc 23 handler,
// which does not check that the write part starts inside the mapping.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "register_map.h"

namespace plcsim {

enum class FunctionCode : std::uint8_t {
    ReadHoldingRegisters = 3,
    WriteSingleRegister = 6,
    WriteMultipleRegisters = 16,
    ReadWriteMultipleRegisters = 23,
};

struct RegisterRequest {
    FunctionCode function{};
    std::optional<RegisterSpan> write;  // libmodbus applies the write before the read (fc 23)
    std::vector<std::uint16_t> values;  // one per written register
    std::optional<RegisterSpan> read;
};

struct DecodedRequest {
    // 0 when the request is valid, else the Modbus exception code to answer with.
    std::uint8_t exception = 0;
    RegisterRequest request;
};

// `frame` is a whole request as the framer delivers it: unit, PDU, CRC.
DecodedRequest decodeRequest(std::span<const std::uint8_t> frame, RegisterSpan holding);

}  // namespace plcsim
