// A simulated PLC whose loader answers Modbus RTU requests for station 255 on one serial line.
//
// Requests are framed and checked here; libmodbus keeps the registers and encodes every reply, so
// that a client tested against the simulator is tested against an independent Modbus implementation.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <modbus.h>

#include "adapter_model.h"
#include "faults.h"
#include "flash_image.h"
#include "loader_model.h"
#include "register_map.h"
#include "rtu_framing.h"
#include "serial_line.h"
#include "trace.h"

namespace plcsim {

enum class Protocol { Loader4k, Loader1k };

struct SimulatorConfig {
    Protocol protocol = Protocol::Loader4k;
    bool runMode = false;  // the user program runs instead of the loader until a power cycle
    bool silent = false;   // nothing on the line answers
    bool trace = false;
    bool pace = false;  // answer no sooner than a real line at `baud` would allow
    unsigned baud = 38400;
    unsigned busyPolls = 2;
    std::uint16_t loaderPresentStatus1k = 2001;
    FaultRates faults;
    // A lost request that commands an erase or a page program is followed at once by a power cycle,
    // as if the PLC restarted while the client waits for the answer.
    bool restartOnLostCommand = false;
    // The PLC is switched off and on as request N (counted from 1) arrives; 0: never. A request that
    // erases or programs is carried out first: a restart between the client's last status read and
    // such a command is what no client can see, and a campaign is meant to test what it can.
    std::uint64_t powerCycleAt = 0;
    // The adapter between the line and the PC: what it echoes, holds back and splits.
    AdapterConfig adapter;
    // The line disappears as request N (counted from 1) arrives, as an unplugged adapter: the served
    // end is closed and serving ends. 0: never.
    std::uint64_t vanishAt = 0;
    // How long the line stays silent while one unit is taken away and the next connected and switched on.
    std::chrono::milliseconds offTime{2000};
    std::uint64_t seed = 1;
    std::string dumpPath;  // empty: no dump file
};

class PlcSimulator {
public:
    // Null, with `error` set, when libmodbus cannot be set up.
    static std::unique_ptr<PlcSimulator> create(const SimulatorConfig& config, std::string& error);
    ~PlcSimulator();
    PlcSimulator(const PlcSimulator&) = delete;
    PlcSimulator& operator=(const PlcSimulator&) = delete;

    // Answers requests arriving on `line` until requestStop() or until the line vanishes (`vanishAt`,
    // which closes `line`), then writes the dump. Returns false with `error` when the line fails for
    // another reason than a client closing it.
    bool serve(UniqueFd& line, std::string& error);

    // Both may be called from another thread or from a signal handler.
    void requestStop() noexcept;
    // Switches the PLC off and on: the loader starts again (also after --run-mode); flash stays.
    void requestPowerCycle() noexcept;
    // Takes this PLC away, as a technician at a production line does once it is burnt: the line stays
    // silent for `offTime`, then the next unit answers, its flash erased and its loader up. With a dump
    // file, the unit taken away keeps its flash in FILE.N (N its number, from 1) and FILE starts again.
    void requestNextUnit() noexcept;

    // Only while serve() is not running.
    const FlashImage& flash() const { return m_flash; }
    bool writeDump(std::string& error) const;

private:
    using Clock = std::chrono::steady_clock;
    struct ArrivedFrame {
        FramingEvent event;
        Clock::time_point arrived;
    };
    // An answer on its way: it leaves the PLC when its last byte would have arrived on a real line.
    struct PendingReply {
        Clock::time_point due;
        std::vector<std::uint8_t> bytes;
        bool garbled = false;
    };

    explicit PlcSimulator(const SimulatorConfig& config);

    void wake() noexcept;
    void drainWakePipe();
    void powerCycle();
    void takeUnitAway(Clock::time_point now);
    void connectNextUnit();
    bool changesFlash(std::span<const std::uint8_t> frame) const;
    // Appends what the line has to `received`; false, with `error`, when the line has failed.
    bool readLine(int lineFd, short revents, std::vector<std::uint8_t>& received, std::string& error);
    // Hands the answer on its way to the adapter once it is due.
    void sendDueReply(AdapterModel& adapter, int lineFd, Clock::time_point now);
    // Answers what arrived, in order, one at a time: the next frame waits while an answer is on its way.
    void answerArrived(std::deque<ArrivedFrame>& frames, AdapterModel& adapter, int lineFd, Clock::time_point now);
    // Sets m_pendingReply when the frame is answered.
    void handleFrame(const ArrivedFrame& frame, Clock::time_point now);
    // The encoded reply, or empty when libmodbus failed to build one.
    std::vector<std::uint8_t> answer(std::span<const std::uint8_t> request);
    std::vector<std::uint8_t> takeEncodedReply(int encodedLength);
    void dumpAfterProgramming();
    // Writes what the adapter hands the PC by `now`.
    void deliver(AdapterModel& adapter, int lineFd, Clock::time_point now);
    bool writeLine(int lineFd, std::span<const std::uint8_t> bytes);

    SimulatorConfig m_config;
    Trace m_trace;
    FaultInjector m_faults;
    FlashImage m_flash;
    std::unique_ptr<LoaderModel> m_loader;
    std::unique_ptr<RegisterMap> m_map;
    modbus_t* m_modbus = nullptr;
    // libmodbus writes each reply into this pipe instead of the line, so that it can be damaged,
    // delayed or withheld before it goes out.
    UniqueFd m_replyRead;
    UniqueFd m_replyWrite;
    UniqueFd m_wakeRead;
    UniqueFd m_wakeWrite;
    Clock::time_point m_lineFreeAt{};  // paced: when the next request may start
    std::optional<PendingReply> m_pendingReply;
    bool m_lineVanished = false;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_powerCycleRequested{false};
    std::atomic<bool> m_nextUnitRequested{false};
    std::optional<Clock::time_point> m_offUntil;  // no unit on the line until then
    unsigned m_unit = 1;
    unsigned m_dumpedProgramCount = 0;
    std::uint64_t m_requestCount = 0;
};

}  // namespace plcsim
