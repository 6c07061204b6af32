/*
 * Turns a raw RTU request frame into the holding-register spans it reads and writes, plus the
 * written values, or else into the Modbus exception code to answer with. The frame's length,
 * register counts and byte counts are checked, and each span must lie inside `holding`, before the
 * loader or libmodbus act on anything.
 */
#include "modbus_request.h"

#include "rtu_framing.h"

namespace plcsim {

namespace {

std::uint16_t word(std::span<const std::uint8_t> frame, std::size_t at) {
    // Big-endian: the high byte comes first, so bytes 0x01 0x02 give 0x0102.
    return static_cast<std::uint16_t>(frame[at] << 8 | frame[at + 1]);
}

// Register values start at byte `at`, big-endian as on the wire.
std::vector<std::uint16_t> words(std::span<const std::uint8_t> frame, std::size_t at, std::uint16_t count) {
    std::vector<std::uint16_t> values(count);
    // Each register takes two bytes past `at`: with `at` at 7, register 2 comes from bytes 11 and
    // 12.
    for (std::uint16_t i = 0; i < count; ++i) values[i] = word(frame, at + 2u * i);
    return values;
}

DecodedRequest refuse(std::uint8_t exception) { return {exception, {}}; }

}  // namespace

DecodedRequest decodeRequest(std::span<const std::uint8_t> frame, RegisterSpan holding) {
    // Offsets into the frame: 0 unit, 1 function, then the PDU's fields.
    if (frame.size() < 4) return refuse(MODBUS_EXCEPTION_ILLEGAL_FUNCTION);
    // The fields below are read at fixed offsets, which only a frame of the announced length has.
    const RequestLength expected = requestLength(frame);
    // Only a length the framer knows for this function is compared here; any other length is left
    // to the per-function checks.
    if (expected.rule == RequestLength::Rule::Known && expected.bytes != frame.size())
        return refuse(MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE);
    const auto inRange = [&](RegisterSpan span) { return holding.contains(span); };
    RegisterRequest request;
    request.function = static_cast<FunctionCode>(frame[1]);
    switch (request.function) {
        case FunctionCode::ReadHoldingRegisters: {
            const RegisterSpan read{word(frame, 2), word(frame, 4)};
            // A count of 0, or one above the libmodbus limit, breaks out to the illegal-data-value
            // answer, before any address is checked.
            if (read.count < 1 || read.count > MODBUS_MAX_READ_REGISTERS) break;
            if (!inRange(read)) return refuse(MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
            request.read = read;
            return {0, request};
        }
        case FunctionCode::WriteSingleRegister: {
            const RegisterSpan write{word(frame, 2), 1};
            if (!inRange(write)) return refuse(MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
            request.write = write;
            // A single write carries its value at offset 4, with no count or byte count.
            request.values = {word(frame, 4)};
            return {0, request};
        }
        case FunctionCode::WriteMultipleRegisters: {
            const RegisterSpan write{word(frame, 2), word(frame, 4)};
            // The byte count at offset 6 must be twice the register count: writing 3 registers
            // needs 6, and the values start at byte 7.
            if (write.count < 1 || write.count > MODBUS_MAX_WRITE_REGISTERS || frame[6] != write.count * 2) break;
            if (!inRange(write)) return refuse(MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
            request.write = write;
            request.values = words(frame, 7, write.count);
            return {0, request};
        }
        case FunctionCode::ReadWriteMultipleRegisters: {
            // fc 23 places the read start and count at 2 and 4, the write start and count at 6 and
            // 8, a byte count at 10 and the values from 11.
            const RegisterSpan read{word(frame, 2), word(frame, 4)};
            const RegisterSpan write{word(frame, 6), word(frame, 8)};
            if (read.count < 1 || read.count > MODBUS_MAX_WR_READ_REGISTERS || write.count < 1 ||
                write.count > MODBUS_MAX_WR_WRITE_REGISTERS || frame[10] != write.count * 2)
                break;
            if (!inRange(read) || !inRange(write)) return refuse(MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
            request.write = write;
            request.values = words(frame, 11, write.count);
            request.read = read;
            return {0, request};
        }
        default:
            // The loader speaks only the four functions above.
            return refuse(MODBUS_EXCEPTION_ILLEGAL_FUNCTION);
    }
    // Reached only through the breaks above, when a count or byte count is out of range.
    return refuse(MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE);
}

}  // namespace plcsim
