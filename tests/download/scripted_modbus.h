// A ModbusLib for scenario tests: it records every call as a line of text, keeps the local copies,
// and lets the test play the PLC by setting copies and sending notifications itself.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "download/modbus_lib.h"

namespace download::testing {

class ScriptedModbus : public ModbusLib {
public:
    bool portOpens = true;
    host::PortOpenError openError{host::PortOpenError::Kind::InUse, {}, host::PortHolder{42, "minicom"}, std::nullopt};
    std::vector<std::string> calls;
    std::map<std::uint16_t, std::uint16_t> local;
    std::vector<std::uint16_t> lastBlock;  // what the last combined request writes
    std::uint16_t lastBlockStart = 0;
    std::uint16_t lastBlockReadStart = 0;
    // The repeating reads queued since the queue was last emptied, as (first, count).
    std::vector<std::pair<std::uint16_t, std::uint16_t>> reads;
    // The last value each plain write put into a register, for tests that play the loader.
    std::map<std::uint16_t, std::uint16_t> written;
    ModbusNotifySink* sink = nullptr;

    bool ModbusInit(ModbusNotifySink* s, const std::string& port, const SerialFraming& f, int baud) override {
        sink = s;
        std::ostringstream line;
        line << "init " << port << " " << f.dataBits << "," << static_cast<int>(f.parity) << ","
             << static_cast<int>(f.stopBits) << " " << baud;
        calls.push_back(line.str());
        return portOpens;
    }
    host::PortOpenError ModbusOpenError() const override { return openError; }
    void ModbusSetProperty(const LinkTiming& t) override {
        calls.push_back("property " + std::to_string(t.frameGapMs) + "," + std::to_string(t.charTimeoutMs) + "," +
                        std::to_string(t.answerTimeoutMs));
    }
    void ModbusClose() override { calls.push_back("close"); }
    void ModbusAddReadRegCmd(std::uint8_t station, std::uint16_t first, std::uint16_t count) override {
        reads.emplace_back(first, count);
        calls.push_back(prefix(station) + "read " + std::to_string(first) + " x" + std::to_string(count));
    }
    void ModbusAddWriteRegCmd(std::uint8_t station, std::uint16_t first, std::uint16_t count,
                              const std::uint16_t* values) override {
        std::string line = prefix(station) + "write " + std::to_string(first);
        for (int i = 0; i < count; ++i) {
            written[static_cast<std::uint16_t>(first + i)] = values[i];
            line += " " + std::to_string(values[i]);
        }
        calls.push_back(line);
    }
    void ModbusAddReadWriteRegCmd(std::uint8_t station, std::uint16_t readStart, std::uint16_t readCount,
                                  std::uint16_t writeStart, std::uint16_t writeCount,
                                  const std::uint16_t* values) override {
        lastBlock.assign(values, values + writeCount);
        lastBlockStart = writeStart;
        lastBlockReadStart = readStart;
        calls.push_back(prefix(station) + "block " + std::to_string(writeStart) + " x" + std::to_string(writeCount) +
                        " read " + std::to_string(readStart) + " x" + std::to_string(readCount));
    }
    void ModbusDeleteReadCmd() override {
        reads.clear();
        calls.push_back("delete reads");
    }
    void ModbusDeleteWriteCmd() override { calls.push_back("delete writes"); }
    std::uint16_t ModbusGetRegValue(std::uint8_t, std::uint16_t reg) override { return local[reg]; }
    void ModbusSetRegValue(std::uint8_t, std::uint16_t reg, std::uint16_t value) override {
        local[reg] = value;
        calls.push_back("mark " + std::to_string(reg) + "=" + std::to_string(value));
    }

    bool isRead(std::uint16_t reg) const {
        for (const auto& [first, count] : reads)
            if (reg >= first && reg < first + count) return true;
        return false;
    }

    // Returns the calls since the last time and forgets them.
    std::vector<std::string> take() {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

private:
    static std::string prefix(std::uint8_t station) {
        return station == kStation ? "" : "station " + std::to_string(station) + " ";
    }
};

}  // namespace download::testing
