// The RTU line as our master reads it: how long it waits, and which of the bytes received since a
// request went out are that request's answer. Plain functions of bytes and times, so that the unit
// tests and the fuzz target reach them without a port or a thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "download/link_trace.h"
#include "download/modbus_lib.h"
#include "download/request_queue.h"

namespace download {

// The master's waits, from the baud rate and the library's answer time-out.
//
// A request goes out after 3.5 characters of silence (1750 us above 19200 baud, as the RTU framing
// fixes it); that is all the PC waits between an answer and the next request. An answer ends at its
// expected length, known from its function code and byte count, or at an exception answer. An answer
// that stops short ends after 1.5 characters of silence on the line plus the delivery allowance: a USB
// adapter hands the PC what it received in bursts (an FTDI chip's latency timer waits 16 ms), so a
// pause the PC sees is not a pause on the line. Only a damaged answer waits for that gap.
//
// The response time-out runs from the moment the request is written: the request's own time on the
// line, a frame gap, the answer's time on the line, then the turnaround allowance, twice the library's
// answer time-out (2 x 50 ms): the loader answers within a few milliseconds, and the rest covers a USB
// adapter's latency both ways and a busy PC. At 38400 baud that is 106 ms for a status read and 175 ms
// for the largest block.
struct RtuTiming {
    std::chrono::microseconds character{};  // one character: start bit, 8 data bits, parity, stop bit
    std::chrono::microseconds frameGap{};   // 3.5 characters
    std::chrono::microseconds endGap{};     // 1.5 characters and the delivery allowance
    std::chrono::microseconds turnaround{};

    // On the line, `chars` characters take this long.
    std::chrono::microseconds wire(std::size_t chars) const { return character * static_cast<long>(chars); }
    // From writing `request` to giving up on its answer.
    std::chrono::microseconds responseTimeout(const ModbusRequest& request) const;
};

inline constexpr std::chrono::milliseconds kDeliveryAllowance{20};

RtuTiming rtuTiming(int baud, const LinkTiming& timing = kLinkTiming);

// Whether the line hands the PC back what it sends, as far as the link has seen. A two-wire RS-485
// adapter whose receiver stays on while it sends does: every request comes back, just before its answer.
enum class LineEcho : std::uint8_t {
    Unknown,  // nothing has shown it yet
    Echoes,   // the last request that could tell came back before its answer
    Quiet,    // the last request that could tell was answered without coming back first
};

// Which of the bytes received is the answer to `request`, and what it says.
struct ReplyScan {
    bool decided = false;  // false: wait for more bytes
    AnswerKind kind = AnswerKind::Silent;
    std::uint8_t exceptionCode = 0;
    std::vector<std::uint8_t> frame;    // the answer's frame; everything received after the echo when damaged
    std::vector<std::uint16_t> values;  // the registers a read or combined request returned
    std::vector<std::uint8_t> echo;     // the request's own bytes, handed back by the line before the answer
    std::size_t answerAt = 0;           // where `frame` starts in what was received
    LineEcho seen = LineEcho::Unknown;  // what this exchange showed of the line
};

// Bytes before the answer (noise, another station's frame) are skipped: the answer is the first stretch
// that starts with the request's station and function code (or its exception code), has the length they
// and the byte count give, and carries a good CRC. A write's answer must echo the request's register and
// value or count. Until `lineSilent` the scan waits for a frame that may still complete; once the line
// is silent, bytes without an answer are damaged and no bytes at all (or the echo alone) are silence.
//
// The request's own bytes at the front are its echo and never its answer. An answer that differs from
// its request (reads, writes of several registers, combined requests) tells an echoing line from a quiet
// one by itself, and the scan says which in `seen`. A single-register write is answered with its own
// bytes, so one copy proves nothing: on a line known to echo (`echo`), only a second copy answers it.
ReplyScan scanReply(const ModbusRequest& request, std::span<const std::uint8_t> received, bool lineSilent,
                    LineEcho echo = LineEcho::Unknown);

}  // namespace download
