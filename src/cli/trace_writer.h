// The trace of a serial exchange (--trace FILE, or - for stderr): a header, one line per frame with a
// date-time stamp, its direction, hex, round-trip time and a decoded summary, how each answer was
// classified, the sequence's decisions, and with -v Qt's own log lines, marked "[Qt log]".
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "download/qt/qt_modbus_lib.h"

namespace cli {

class TraceWriter {
public:
    explicit TraceWriter(std::FILE* stream) : m_stream(stream) {}

    void line(std::string_view port, std::string_view text);
    void frame(std::string_view port, const download::TraceFrame& frame);
    void qtMessage(std::string_view category, std::string_view message);

private:
    std::FILE* m_stream;
    download::ModbusRequest m_lastRequest;  // what an answer answers, for its decoded summary
};

// "read 984 x1", "write 984 = 61001", "write 1024..1087, read 970 x1": what a request asks.
std::string describeRequest(const download::ModbusRequest& request);

}  // namespace cli
