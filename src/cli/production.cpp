#include "cli/production.h"

#include <utility>

#include "download/loader_1k.h"
#include "download/loader_4k.h"

namespace cli {

namespace {

// A command that ended without any PLC's loader having answered: nothing of a unit was touched.
bool burntNothing(const CommandResult& result) {
    using download::LinkOutcome;
    if (!result.linkOutcome) return true;  // refused before the port opened
    switch (*result.linkOutcome) {
        case LinkOutcome::PortFailed:
        case LinkOutcome::LinkLost:
        case LinkOutcome::Stopped: return true;
        default: return false;
    }
}

std::string_view outcomeWord(UnitOutcome outcome) {
    switch (outcome) {
        case UnitOutcome::Burnt: return "burnt";
        case UnitOutcome::Failed: return "failed";
        case UnitOutcome::Stopped: return "stopped";
    }
    return {};
}

}  // namespace

std::string tallyText(const UnitTally& tally) {
    std::string text = std::to_string(tally.burnt) + " burnt, " + std::to_string(tally.failed) + " failed";
    if (tally.stopped > 0) text += ", " + std::to_string(tally.stopped) + " stopped";
    return text;
}

ProductionLine::ProductionLine(UnitStation& station, download::OwnerThread& owner, download::ModbusLib& modbus,
                               std::string port, plc::Loader loader, Goal goal, Now now)
    : m_station(station),
      m_owner(owner),
      m_modbus(modbus),
      m_port(std::move(port)),
      m_loader(loader),
      m_goal(goal),
      m_now(std::move(now)) {}

void ProductionLine::setState(State state) { m_state = state; }

void ProductionLine::noteStatus(int status) {
    // The first failure's status, and a stop by a signal before any other: as every command reports it.
    if (status == kExitOk) return;
    if (m_status == kExitOk || (status >= 128 && m_status < 128)) m_status = status;
}

// Entered after the PLC burnt before has gone. The write starts from the loop, not from inside the
// probe's notification, which closed the library it would open again.
void ProductionLine::awaitUnit() {
    setState(State::AwaitingUnit);
    ++m_unit;
    m_unitFailed = false;
    m_station.showWaiting(waitingLine());
    later([this] { startNextWrite(); });
}

void ProductionLine::startNextWrite() {
    if (m_state != State::AwaitingUnit || m_commandRunning) return;
    m_commandRunning = true;
    m_station.startWrite();
}

void ProductionLine::burn() {
    setState(State::Burning);
    m_station.showWaiting({});
    m_station.decision("unit " + std::to_string(m_unit) + ": its loader answered");
}

// The PLC just burnt stays until nothing has answered the probe for a while. The probe opens from the
// loop: the command's end is told from inside the link's last step.
void ProductionLine::awaitRemoval() {
    setState(State::AwaitingRemoval);
    m_station.decision("unit " + std::to_string(m_unit) + " " + std::string(outcomeWord(m_lastOutcome)) +
                       ": waiting for it to go");
    m_station.nextUnitWanted();
    m_station.showWaiting(waitingLine());
    later([this] { openProbe(); });
}

// The owner's loop runs its tasks on the thread that owns this line too, so the check cannot race.
void ProductionLine::later(std::function<void()> step) {
    m_owner.post([alive = std::weak_ptr<const bool>(m_alive), step = std::move(step)] {
        if (!alive.expired()) step();
    });
}

void ProductionLine::end() {
    if (m_state == State::Ended) return;
    closeProbe();
    setState(State::Ended);
    m_station.showWaiting({});
    m_station.loopEnded();
}

void ProductionLine::commandEnded(const CommandResult& result) {
    m_commandRunning = false;
    switch (m_state) {
        case State::AwaitingUnit: commandEndedAwaitingUnit(result); break;
        case State::Burning: commandEndedBurning(result); break;
        // No command runs in these.
        case State::AwaitingRemoval:
        case State::Ended: break;
    }
}

void ProductionLine::commandEndedAwaitingUnit(const CommandResult& result) {
    // Stopped between units: no unit was begun, and none is counted or logged.
    if (m_stopping) {
        end();
        return;
    }
    // The PLC answered and took the whole command between two frames: a unit all the same.
    if (!burntNothing(result)) {
        burn();
        commandEndedBurning(result);
        return;
    }
    // Refused, or the port failed or went away before any PLC answered: nothing left to wait for.
    m_station.logCommand(result, 0);
    noteStatus(result.status);
    end();
}

void ProductionLine::commandEndedBurning(const CommandResult& result) {
    m_station.logCommand(result, m_unit);
    noteStatus(result.status);
    if (result.status != kExitOk) m_unitFailed = true;
    const bool runFollows = m_goal.runAfterWrite && !m_stopping && result.command == "write" &&
                            result.linkOutcome == download::LinkOutcome::Downloaded;
    if (runFollows) {
        // Started from the loop, not from inside the step that ended the download.
        later([this] {
            if (m_state != State::Burning || m_commandRunning) return;
            m_commandRunning = true;
            m_station.startRun();
        });
        return;
    }
    unitDone(m_stopping ? UnitOutcome::Stopped : m_unitFailed ? UnitOutcome::Failed : UnitOutcome::Burnt);
}

void ProductionLine::unitDone(UnitOutcome outcome) {
    m_lastOutcome = outcome;
    switch (outcome) {
        case UnitOutcome::Burnt: ++m_tally.burnt; break;
        case UnitOutcome::Failed: ++m_tally.failed; break;
        case UnitOutcome::Stopped: ++m_tally.stopped; break;
    }
    m_station.unitEnded(m_unit, outcome, m_tally);
    if (m_stopping) {
        end();
        return;
    }
    if (m_goal.count > 0 && m_tally.burnt >= static_cast<std::uint32_t>(m_goal.count)) {
        m_station.decision(std::to_string(m_goal.count) + " burnt: the loop ends");
        end();
        return;
    }
    awaitRemoval();
}

void ProductionLine::frameSeen(download::LinkState state, const download::TraceFrame& frame) {
    switch (m_state) {
        case State::AwaitingUnit:
            // The write's requests have moved on from looking for the loader: a PLC is being burnt.
            if (m_commandRunning && download::burningPages(state)) burn();
            break;
        case State::AwaitingRemoval:
            if (!frame.isRequest && frame.kind != download::AnswerKind::Silent) m_heard = true;
            break;
        case State::Burning:
        case State::Ended: break;
    }
}

void ProductionLine::tick() {
    switch (m_state) {
        // The first PLC's wait is the write's own, with its figures and likely causes: the prompt asked for it.
        case State::AwaitingUnit:
            if (m_unit > 1) m_station.showWaiting(waitingLine());
            break;
        case State::AwaitingRemoval:
            m_station.showWaiting(waitingLine());
            // One read per tick, and only one at a time: a light load on a PLC that may run its program.
            if (m_probeOpen && !m_probeOut) sendProbe();
            break;
        case State::Burning:
        case State::Ended: break;
    }
}

void ProductionLine::stop() {
    switch (m_state) {
        case State::AwaitingUnit:
            if (!m_commandRunning) {
                end();
                return;
            }
            if (m_station.waitingForLoader()) {
                m_stopping = true;
                m_station.stopCommand();
                break;
            }
            // The loader has answered since the last frame: this is a burn.
            burn();
            [[fallthrough]];
        case State::Burning:
            m_stopping = true;
            if (m_commandRunning) {
                m_station.stopCommand();
            } else {
                unitDone(UnitOutcome::Stopped);  // the run after the write had not started yet
            }
            break;
        case State::AwaitingRemoval: end(); return;
        case State::Ended: return;
    }
    // Every stop ends with the command's outcome; should none come, the loop ends all the same.
    end();
}

void ProductionLine::openProbe() {
    if (m_state != State::AwaitingRemoval || m_probeOpen) return;
    if (!m_modbus.ModbusInit(this, m_port, download::SerialFraming{}, download::kLinkBaud)) {
        m_station.portRefused(m_modbus.ModbusOpenError());
        noteStatus(kExitLink);
        end();
        return;
    }
    m_modbus.ModbusSetProperty(download::kLinkTiming);
    m_probeOpen = true;
    m_silentProbes = 0;
    m_lastAnswer = m_now();  // the PLC answered its last command just now
    sendProbe();
}

void ProductionLine::sendProbe() {
    m_probeOut = true;
    m_heard = false;
    if (m_loader == plc::Loader::Page4k)
        m_modbus.ModbusAddReadRegCmd(download::kStation, download::loader4k::kRegCommand,
                                     download::loader4k::kStatusReads);
    else
        m_modbus.ModbusAddReadRegCmd(download::kStation, download::loader1k::kRegCommand,
                                     download::loader1k::kStatusReads);
}

void ProductionLine::closeProbe() {
    if (!m_probeOpen) return;
    m_modbus.ModbusClose();
    m_probeOpen = false;
    m_probeOut = false;
}

void ProductionLine::onModbusNotify(int code) {
    if (m_state != State::AwaitingRemoval || !m_probeOpen) return;
    switch (code) {
        case download::kModbusAnswer: probeEnded(true); break;
        case download::kModbusNoAnswer: probeEnded(m_heard); break;
        case download::kModbusLinkLost:
            closeProbe();
            m_station.portLost();
            noteStatus(kExitLink);
            end();
            break;
        default: break;
    }
}

void ProductionLine::probeEnded(bool heard) {
    // The library repeats a read until it is deleted: the next one goes at the clock's next tick.
    m_modbus.ModbusDeleteReadCmd();
    m_modbus.ModbusDeleteWriteCmd();
    m_probeOut = false;
    m_heard = false;
    const Clock::time_point now = m_now();
    if (heard) {
        m_lastAnswer = now;
        m_silentProbes = 0;
        return;
    }
    ++m_silentProbes;
    const auto silent = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_lastAnswer);
    if (m_silentProbes < kGoneProbes || silent < kGoneAfter) return;
    m_station.decision("unit " + std::to_string(m_unit) + " gone: no answer for " + std::to_string(silent.count()) +
                       " ms");
    closeProbe();
    awaitUnit();
}

// The tally first: on a narrow terminal the row is cut at its end.
std::string ProductionLine::waitingLine() const {
    const std::string lead = m_port + ": " + tallyText(m_tally) + "; ";
    if (m_state == State::AwaitingRemoval)
        return lead + "unit " + std::to_string(m_unit) + " " + std::string(outcomeWord(m_lastOutcome)) +
               ": take it away, then connect the next PLC and switch it on";
    return lead + "waiting for unit " + std::to_string(m_unit) + ": connect the next PLC and switch it on";
}

}  // namespace cli
