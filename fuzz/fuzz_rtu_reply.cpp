// Whatever bytes come back after a request: the RTU master's reply scanner, fed any request and any
// bytes, on a busy line and on a silent one. Nothing may crash or read outside the bytes, and what it
// decides must hold: an answer is a stretch of the bytes with a good CRC and the request's station and
// function, a read's answer carries as many registers as asked for, more bytes never undo a decision
// taken on fewer, and a damaged answer keeps every byte that came after the echo. On a line that echoes, a
// single-register write (whose answer is its own bytes) is never answered by the first copy of itself.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "download/block_checksum.h"
#include "download/modbus_frames.h"
#include "download/rtu_reply.h"
#include "fuzz_support.h"

namespace {

using namespace download;

using fuzz::Input;
using fuzz::require;

ModbusRequest requestFrom(Input& in) {
    ModbusRequest request;
    request.kind = static_cast<ModbusRequest::Kind>(in.byte() % 3);
    request.station = in.byte() % 2 == 0 ? kStation : in.byte();
    request.readStart = in.word();
    request.readCount = request.kind == ModbusRequest::Kind::Write ? 0 : static_cast<std::uint16_t>(1 + in.byte() % 8);
    request.writeStart = in.word();
    if (request.kind != ModbusRequest::Kind::Read) request.values.assign(1 + in.byte() % 4, in.word());
    return request;
}

void checkAnswer(const ModbusRequest& request, std::span<const std::uint8_t> received, const ReplyScan& scan) {
    const std::vector<std::uint8_t>& frame = scan.frame;
    require(std::search(received.begin(), received.end(), frame.begin(), frame.end()) != received.end());
    require(frame.size() >= 5 && frame[0] == request.station);
    const std::uint16_t crc = blockChecksum(frame.data(), frame.size() - 2);
    require(frame[frame.size() - 2] == static_cast<std::uint8_t>(crc) &&
            frame.back() == static_cast<std::uint8_t>(crc >> 8));
    if (scan.kind == AnswerKind::Exception) {
        require(frame.size() == 5 && frame[1] == (functionCode(request) | 0x80) && scan.exceptionCode == frame[2]);
        return;
    }
    require(frame[1] == functionCode(request));
    require(scan.values.size() == request.readCount);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in({data, size});
    const ModbusRequest request = requestFrom(in);
    const auto echo = static_cast<LineEcho>(in.byte() % 3);
    const std::span<const std::uint8_t> received = in.rest();
    bool decidedBefore = false;
    for (std::size_t n = 0; n <= received.size(); ++n) {
        const ReplyScan busy = scanReply(request, received.first(n), false, echo);
        require(!decidedBefore || busy.decided);
        decidedBefore = busy.decided;
        if (busy.decided) {
            require(busy.kind == AnswerKind::Answered || busy.kind == AnswerKind::Exception);
            checkAnswer(request, received.first(n), busy);
        }
    }
    const ReplyScan silent = scanReply(request, received, true, echo);
    require(silent.decided);
    const std::vector<std::uint8_t> sent = requestFrame(request);
    require(silent.echo.empty() || silent.echo == sent);
    require(std::equal(silent.echo.begin(), silent.echo.end(), received.begin(),
                       received.begin() + static_cast<std::ptrdiff_t>(std::min(silent.echo.size(), received.size()))));
    const auto afterEcho = received.subspan(std::min(silent.echo.size(), received.size()));
    if (silent.kind == AnswerKind::Damaged) {
        require(!afterEcho.empty() &&
                std::equal(afterEcho.begin(), afterEcho.end(), silent.frame.begin(), silent.frame.end()));
    } else if (silent.kind == AnswerKind::Silent) {
        require(afterEcho.empty());
    } else {
        checkAnswer(request, received, silent);
        const bool answeredWithItself = request.kind == ModbusRequest::Kind::Write && request.values.size() == 1;
        if (answeredWithItself && echo == LineEcho::Echoes && silent.kind == AnswerKind::Answered) {
            // Some whole copy of the request ends before the answer begins.
            const auto before = received.first(silent.answerAt);
            require(std::search(before.begin(), before.end(), sent.begin(), sent.end()) != before.end());
        }
    }
    return 0;
}
