// The Windows serial port's calls, one after another as the arguments say, for wine_serial_test.cpp: that
// test runs this program under wine on a COM port mapped to a pseudo-terminal whose other side it holds,
// as a PLC's side of the line would be held. One line on stdout per call, flushed at once, so that the
// test acts on the other side at the right moment.
//   serial_probe PORT STEP...
// STEP: read:N:MS      reads into a buffer of 256 bytes, as the RTU master does, until N bytes have come
//                      or a read returns no data, each read waiting at most MS
//       write:HEX:MS   writes the bytes, waiting at most MS
//       interrupt:MS   interrupts the port's waits from another thread, MS from now
//       mark           says "mark": the test acts on the other side now
//       sleep:MS | purge | reopen
// Lines: "open ok" or "open failed REASON" first; "read STATUS HEX MS", "write ok|failed MS", "mark".
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "host/serial_port.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> fields(const std::string& step) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t colon = step.find(':'); colon != std::string::npos; colon = step.find(':', start)) {
        parts.push_back(step.substr(start, colon - start));
        start = colon + 1;
    }
    parts.push_back(step.substr(start));
    return parts;
}

std::string hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    char digits[3];
    for (const std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

std::vector<std::uint8_t> bytesOf(const std::string& hexText) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hexText.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::strtoul(hexText.substr(i, 2).c_str(), nullptr, 16)));
    return bytes;
}

long millisSince(Clock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

const char* statusName(host::SerialPort::ReadStatus status) {
    switch (status) {
        case host::SerialPort::ReadStatus::Data: return "Data";
        case host::SerialPort::ReadStatus::TimedOut: return "TimedOut";
        case host::SerialPort::ReadStatus::Failed: return "Failed";
    }
    return "?";
}

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: serial_probe PORT STEP...\n");
        return 2;
    }
    const std::string port = argv[1];
    const auto link = host::makeSerialPort();
    host::PortOpenError error;
    if (!link->open(port, host::SerialLine{}, error)) {
        say("open failed " + error.systemWords);
        return 1;
    }
    say("open ok");
    std::vector<std::thread> interrupters;
    for (int i = 2; i < argc; ++i) {
        const std::vector<std::string> step = fields(argv[i]);
        const Clock::time_point start = Clock::now();
        if (step[0] == "read" && step.size() == 3) {
            const std::size_t wanted = std::strtoul(step[1].c_str(), nullptr, 10);
            const std::chrono::milliseconds timeout(std::strtol(step[2].c_str(), nullptr, 10));
            std::vector<std::uint8_t> got;
            std::vector<std::uint8_t> buffer(256);
            auto status = host::SerialPort::ReadStatus::Data;
            while (got.size() < wanted && status == host::SerialPort::ReadStatus::Data) {
                std::size_t n = 0;
                status = link->read(buffer, timeout, n);
                got.insert(got.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
            }
            say("read " + std::string(statusName(status)) + " " + hex(got) + " " + std::to_string(millisSince(start)));
        } else if (step[0] == "write" && step.size() == 3) {
            const bool sent = link->write(bytesOf(step[1]), std::chrono::milliseconds(std::strtol(step[2].c_str(), nullptr, 10)));
            say(std::string("write ") + (sent ? "ok " : "failed ") + std::to_string(millisSince(start)));
        } else if (step[0] == "interrupt" && step.size() == 2) {
            const std::chrono::milliseconds after(std::strtol(step[1].c_str(), nullptr, 10));
            interrupters.emplace_back([&link, after] {
                std::this_thread::sleep_for(after);
                link->interruptWaits();
            });
        } else if (step[0] == "sleep" && step.size() == 2) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::strtol(step[1].c_str(), nullptr, 10)));
        } else if (step[0] == "mark") {
            say("mark");
        } else if (step[0] == "purge") {
            link->purge();
        } else if (step[0] == "reopen") {
            for (std::thread& thread : interrupters) thread.join();
            interrupters.clear();
            if (!link->open(port, host::SerialLine{}, error)) {
                say("open failed " + error.systemWords);
                return 1;
            }
        } else {
            std::fprintf(stderr, "serial_probe: unknown step %s\n", argv[i]);
            return 2;
        }
    }
    for (std::thread& thread : interrupters) thread.join();
    link->close();
    return 0;
}
