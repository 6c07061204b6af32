// The trace of a serial exchange (--trace FILE, or - for stderr): a header, one line per frame with a
// date-time stamp, its direction, hex, round-trip time and a decoded summary, how each answer was
// classified, and the sequence's decisions.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "download/link_trace.h"

namespace cli {

class TraceWriter {
public:
    explicit TraceWriter(std::FILE* stream) : m_stream(stream) {}

    void line(std::string_view port, std::string_view text);
    void frame(std::string_view port, const download::TraceFrame& frame);

private:
    std::FILE* m_stream;
    download::ModbusRequest m_lastRequest;  // what an answer answers, for its decoded summary
};

// "read 984 x1", "write 984 = 61001", "write 1024..1087, read 970 x1": what a request asks.
std::string describeRequest(const download::ModbusRequest& request);

}  // namespace cli
