// Automatic mode (write --repeat): one port's loop over the PLCs of a production line. Burn the PLC
// on the line; wait until it has gone (unplugged or switched off); wait for the next one's loader and
// burn it; and so on until Ctrl-C or --count. A state machine driven by the command line's event loop:
// each notification (a command's end, a frame of the running write, the probe's answer, the clock, a
// request to stop) takes at most one step, and nothing blocks in between.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "cli/exchange.h"
#include "download/link_trace.h"
#include "download/modbus_lib.h"
#include "download/owner_thread.h"
#include "download/plc_link.h"
#include "plc/models.h"

namespace cli {

// How the loop tells that the PLC it burnt has gone: a light read of the loader's status register every
// kProbeInterval, and the PLC is gone once nothing has answered for kGoneAfter, with at least kGoneProbes
// reads in a row unanswered. Any answer at all (the loader, the PLC's program, an exception, a damaged
// frame) means something is still connected, so a PLC that stays on the line is never taken for the
// next one. Taking a PLC away, or switching it off and the next one on, takes a technician seconds; a
// second of silence is far longer than a lost answer or two, and short enough not to keep the line waiting.
inline constexpr std::chrono::milliseconds kProbeInterval{250};
inline constexpr std::chrono::milliseconds kGoneAfter{1000};
inline constexpr std::uint32_t kGoneProbes = 3;

// One port's count of units: PLCs whose burn ended, each in exactly one of these.
struct UnitTally {
    std::uint32_t burnt = 0;
    std::uint32_t failed = 0;
    std::uint32_t stopped = 0;  // a request to stop cut the burn short
};

// "12 burnt, 1 failed", and ", 1 stopped" when a burn was stopped.
std::string tallyText(const UnitTally& tally);

enum class UnitOutcome : std::uint8_t { Burnt, Failed, Stopped };

// What one port's loop drives: the command line's exchange on the port (serial_session.cpp), or a fake
// in the tests. Every command the loop starts or stops comes back through ProductionLine::commandEnded,
// a refusal too.
class UnitStation {
public:
    virtual ~UnitStation() = default;

    // Starts the write of the next unit, after the first (the command line starts that one, with the
    // power-cycle prompt).
    virtual void startWrite() = 0;
    // Starts the PLC's program after its successful write (write --run).
    virtual void startRun() = 0;
    // Whether the running write still waits for a PLC's loader: no PLC has been touched yet.
    virtual bool waitingForLoader() const = 0;
    // Stops the running command, as the stop button does.
    virtual void stopCommand() = 0;

    // A command's outcome for the burn log, with its unit's number; 0 when it burnt no unit (a refusal,
    // a port that failed before any PLC answered).
    virtual void logCommand(const CommandResult& result, int unit) = 0;
    // A unit's burn ended (with its run, with --run).
    virtual void unitEnded(int unit, UnitOutcome outcome, const UnitTally& tally) = 0;
    // The PLC just burnt is to be taken away and the next one connected: the simulated PLC does both.
    virtual void nextUnitWanted() = 0;
    // The port's standing line while the loop waits; empty: none.
    virtual void showWaiting(std::string line) = 0;
    // A step of the loop, for the trace and -v.
    virtual void decision(std::string_view what) = 0;
    // While the loop waited for a PLC to go, the port would not open again (why, as the system said)...
    virtual void portRefused(const host::PortOpenError& why) = 0;
    // ...or went away.
    virtual void portLost() = 0;
    // The loop on this port has ended; its exit status is ProductionLine::status().
    virtual void loopEnded() = 0;
};

class ProductionLine : public download::ModbusNotifySink {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    enum class State : std::uint8_t {
        AwaitingUnit,     // the write waits for a PLC's loader
        Burning,          // the loader answered: the write, then the run with --run
        AwaitingRemoval,  // the PLC just burnt: probed until it has gone
        Ended,
    };

    struct Goal {
        int count = 0;  // units burnt after which the loop ends; 0: none
        bool runAfterWrite = false;
    };

    // `modbus` is the port's library, free between the port's commands; its notifications come from
    // `owner`, which runs the loop's own later steps too. `loader` is the model's: the probe reads its
    // status register.
    ProductionLine(UnitStation& station, download::OwnerThread& owner, download::ModbusLib& modbus, std::string port,
                   plc::Loader loader, Goal goal, Now now = Clock::now);
    ProductionLine(const ProductionLine&) = delete;
    ProductionLine& operator=(const ProductionLine&) = delete;

    // The notifications. The loop begins awaiting its first unit, whose write the command line starts.
    // A command the loop started, or the first write, has ended.
    void commandEnded(const CommandResult& result);
    // A frame on the port's line while the link was in `state`: the running write's, or the probe's.
    void frameSeen(download::LinkState state, const download::TraceFrame& frame);
    // The waiting clock. The first unit's wait is the write's own, which shows how long and why.
    void tick();
    // Whether the write's own waiting clock runs: while it burns, and while it waits for the first unit.
    bool writeClockRuns() const { return m_state == State::Burning || (m_state == State::AwaitingUnit && m_unit == 1); }
    // Ctrl-C: a burn is stopped as the stop button does, and the loop ends.
    void stop();
    // The probe's answers: the library's notification after each of its reads.
    void onModbusNotify(int code) override;

    State state() const { return m_state; }
    int unit() const { return m_unit; }
    const UnitTally& tally() const { return m_tally; }
    // 0 when no unit failed; a failure's status (4), a refusal's, or a stop's (the signal's) otherwise.
    int status() const { return m_status; }

private:
    // Entering a state: each sets it, shows the waiting line and arms what the state waits for.
    void awaitUnit();
    void burn();
    void awaitRemoval();
    void end();
    void setState(State state);

    // One step per state on a command's end.
    void commandEndedAwaitingUnit(const CommandResult& result);
    void commandEndedBurning(const CommandResult& result);
    // The posted starts: each does nothing once the state has moved on.
    void startNextWrite();
    void openProbe();
    void sendProbe();
    void probeEnded(bool heard);
    void closeProbe();
    void unitDone(UnitOutcome outcome);
    void noteStatus(int status);
    std::string waitingLine() const;
    // Runs `step` from the owner's loop, unless this line is gone by then: a task posted by a loop that a
    // new run has replaced must find nothing to call.
    void later(std::function<void()> step);

    UnitStation& m_station;
    download::OwnerThread& m_owner;
    download::ModbusLib& m_modbus;
    std::string m_port;
    plc::Loader m_loader;
    Goal m_goal;
    Now m_now;

    State m_state = State::AwaitingUnit;
    int m_unit = 1;                // the unit the write waits for or burns, or the last one done
    bool m_commandRunning = true;  // a write or run has started and not yet ended
    bool m_unitFailed = false;     // a command of the unit burning now failed
    UnitOutcome m_lastOutcome = UnitOutcome::Burnt;
    bool m_stopping = false;  // stop() came: the loop ends after the command's end
    UnitTally m_tally;
    int m_status = kExitOk;

    // The probe, while awaiting removal.
    bool m_probeOpen = false;
    bool m_probeOut = false;  // a read is queued and not yet answered
    Clock::time_point m_nextProbe;
    Clock::time_point m_lastAnswer;
    std::uint32_t m_silentProbes = 0;
    bool m_heard = false;  // the probe's last request got something back, if only a refusal or noise

    // Alive as long as this line: the tasks it posts hold it weakly.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

}  // namespace cli
