// What every serial implementation of our ModbusLib tells beyond the notification: how each request
// ended, frame by frame, for the trace file and the command line's summary.
#pragma once

#include <chrono>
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
    // An answer's: the request's own bytes that the line handed back before it (a two-wire adapter's echo),
    std::vector<std::uint8_t> echo;
    // and how late it came: from the moment its last byte could have come to the moment it had.
    std::optional<std::int64_t> answerDelayMicros;
};
using FrameTrace = std::function<void(const TraceFrame& frame)>;

// Answers that come this late at the median slow a burn noticeably: a download is a chain of some 300
// to 600 requests, each waiting for its answer, and a PLC answers within a few milliseconds. A USB
// adapter's latency timer (an FTDI chip's waits 16 ms unless lowered) is the usual cause.
inline constexpr std::chrono::microseconds kSlowAnswerDelay{5000};

}  // namespace download
