// What every serial implementation of our ModbusLib tells beyond the notification: how each request
// ended, frame by frame, for the trace file and the command line's summary.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "common/parity.h"
#include "download/modbus_lib.h"
#include "download/request_queue.h"

namespace download {

// Line settings that the command line may override; the sequences always ask for 8E1 at 38400.
struct LineOverrides {
    std::optional<common::Parity> parity;  // empty: as asked
    std::optional<StopBits> stopBits;      // empty: as asked
};

// How a request ended.
enum class AnswerKind : std::uint8_t {
    Answered,   // a normal answer: the local copies were refreshed
    Exception,  // the PLC refused the request with an exception code
    Damaged,    // something came back, but not a frame we could use (wrong CRC, wrong length, garbled)
    Silent,     // nothing came back in time
};

// One frame for the trace: a request as it goes out, or how it ended with the answer's bytes.
struct TraceFrame {
    bool isRequest = true;
    const ModbusRequest* request = nullptr;
    std::vector<std::uint8_t> bytes;  // the request, or the answer as received (empty when none)
    AnswerKind kind = AnswerKind::Answered;
    std::uint8_t exceptionCode = 0;
    std::int64_t elapsedMicros = 0;  // since the request went out
};
using FrameTrace = std::function<void(const TraceFrame& frame)>;

}  // namespace download
