#include "download/rtu_master.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

#include "download/modbus_frames.h"
#include "download/request_queue.h"
#include "download/rtu_reply.h"
#include "host/interrupts.h"

namespace download {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;

namespace {

// Data both threads touch, reachable only while its lock is held: a Locked view holds the lock for as
// long as it lives, and waits with the lock let go meanwhile.
template <typename T>
class Guarded {
public:
    class Locked {
    public:
        explicit Locked(Guarded& guarded) : m_guarded(guarded), m_lock(guarded.m_mutex) {}
        T* operator->() { return &m_guarded.m_value; }
        // Until `ready(value)` holds; woken by notify().
        template <typename Ready>
        void wait(Ready ready) {
            m_guarded.m_changed.wait(m_lock, [&] { return ready(m_guarded.m_value); });
        }
        void waitFor(microseconds slice) { m_guarded.m_changed.wait_for(m_lock, slice); }

    private:
        Guarded& m_guarded;
        std::unique_lock<std::mutex> m_lock;
    };

    Locked lock() { return Locked(*this); }
    // After a change, with the lock let go: wakes the threads waiting in Locked::wait.
    void notify() { m_changed.notify_all(); }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    T m_value;  // guarded by m_mutex
};

// Fixed by the owner before the I/O thread starts, never changed after: either thread reads it without
// the lock. The port object is fixed, not what is done with it: its reads and writes are the I/O
// thread's while that runs (through its Line); the owner opens it before the thread starts and closes it
// once the thread has ended, and meanwhile only interrupts its waits, the one call any thread may make.
struct FixedState {
    OwnerThread& ownerThread;
    int baud;
    std::unique_ptr<host::SerialPort> port;  // null before the first ModbusInit
};

// What both threads touch, under the link's lock.
struct SharedState {
    RequestQueue queue;
    bool ownerTurn = false;  // an outcome is with the owner: nothing goes out until it has been handled
    RtuTiming timing;        // the owner may change it while the link is open (ModbusSetProperty)
};

// The owner's thread alone: the master's calls, and the outcomes the I/O thread posts to it.
struct OwnerState {
    bool open = false;
    ModbusNotifySink* sink = nullptr;
    FrameTrace trace;
    std::function<void(const ModbusRequest&)> observer;
    std::vector<std::int64_t> answerDelays;  // microseconds, one per answer
};

}  // namespace

// One open link (or none yet), shared by the owner, the I/O thread and the outcomes posted between them.
// Each part is a type of its own for who may touch it; what the I/O thread alone touches is its Line.
struct RtuMaster::Link {
    Link(OwnerThread& thread, std::unique_ptr<host::SerialPort> serialPort, int baud)
        : fixed{thread, baud, std::move(serialPort)} {
        shared.lock()->timing = rtuTiming(baud);
    }

    const FixedState fixed;
    Guarded<SharedState> shared;
    // The one thing the I/O thread reads without the lock: its line looks at it between reads. Set under
    // the lock, so that a thread waiting for a request sees it.
    std::atomic<bool> stop{false};
    OwnerState owned;
};

namespace {

// How often the I/O thread looks again for a request it may take, while one is queued that it may not.
constexpr microseconds kQueueSlice{5000};

struct Exchange {
    ModbusRequest request;
    bool sent = false;
    std::vector<std::uint8_t> requestBytes;
    ReplyScan reply;
    std::int64_t elapsedMicros = 0;
    std::optional<std::int64_t> answerDelayMicros;  // from the request's last byte to the answer's first
};

enum class LineState : std::uint8_t { Ok, Noisy, Stopped, Failed };

// The line as the I/O thread sees it, and the I/O thread's alone: what came when, the silence before a
// request, whether the line echoes.
class Line {
public:
    Line(host::SerialPort& port, const std::atomic<bool>& stop) : m_port(port), m_stop(stop) {}

    LineState awaitSilence(const RtuTiming& timing, microseconds giveUpAfter, std::vector<std::uint8_t>& noise);
    LineState receive(const ModbusRequest& request, const RtuTiming& timing, Clock::time_point deadline,
                      Exchange& exchange);

    host::SerialPort& port() { return m_port; }
    Clock::time_point lastActivity = Clock::now();  // the last byte received, or the end of the last request

private:
    LineState readSome(Clock::time_point until, std::vector<std::uint8_t>& into);

    host::SerialPort& m_port;
    const std::atomic<bool>& m_stop;
    // Decided afresh by every exchange that can tell: another adapter may be plugged in, or switched.
    LineEcho m_echo = LineEcho::Unknown;
};

LineState Line::readSome(Clock::time_point until, std::vector<std::uint8_t>& into) {
    if (m_stop) return LineState::Stopped;
    const auto left = std::chrono::duration_cast<microseconds>(until - Clock::now());
    std::array<std::uint8_t, 256> buffer{};
    std::size_t got = 0;
    // The owner interrupts this wait when it closes the link (ModbusClose).
    switch (m_port.read(buffer, std::max(left, microseconds(0)), got)) {
        case host::SerialPort::ReadStatus::Failed: return LineState::Failed;
        case host::SerialPort::ReadStatus::Data:
            into.insert(into.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
            lastActivity = Clock::now();
            break;
        case host::SerialPort::ReadStatus::TimedOut: break;
    }
    return LineState::Ok;
}

// A late answer to an earlier request, or another station's traffic, is read and dropped here (bytes
// that came while the owner took its turn too); a line that never falls silent for as long as an answer
// may take is noisy, and nothing is sent into it.
LineState Line::awaitSilence(const RtuTiming& timing, microseconds giveUpAfter, std::vector<std::uint8_t>& noise) {
    const Clock::time_point giveUp = Clock::now() + giveUpAfter;
    while (true) {
        const std::size_t before = noise.size();
        const LineState state = readSome(lastActivity + timing.frameGap, noise);
        if (state != LineState::Ok) return state;
        const Clock::time_point now = Clock::now();
        if (noise.size() == before && now >= lastActivity + timing.frameGap) return LineState::Ok;
        if (now >= giveUp) return LineState::Noisy;
    }
}

LineState Line::receive(const ModbusRequest& request, const RtuTiming& timing, Clock::time_point deadline,
                        Exchange& exchange) {
    const Clock::time_point requestEnd = lastActivity;
    std::vector<std::uint8_t> bytes;
    // Where each read's bytes begin among `bytes`, and when they came.
    std::vector<std::pair<std::size_t, Clock::time_point>> arrivals;
    bool drainedAtDeadline = false;
    const std::vector<std::uint8_t>& sent = exchange.requestBytes;
    while (true) {
        const Clock::time_point now = Clock::now();
        // The request's echo alone says nothing of the answer, which may take the whole turnaround.
        const bool echoAtMost = bytes.size() <= sent.size() && std::equal(bytes.begin(), bytes.end(), sent.begin());
        const Clock::time_point gapEnds = echoAtMost ? deadline : lastActivity + timing.endGap;
        const bool pastDeadline = now >= deadline;
        const bool silent = pastDeadline || now >= gapEnds;
        if (silent && !(pastDeadline && drainedAtDeadline)) {
            // A thread that woke late (a busy machine) may find the rest of the answer waiting: it came in
            // time, so it is read before the line is called silent.
            drainedAtDeadline = pastDeadline;
            const std::size_t before = bytes.size();
            const LineState state = readSome(now, bytes);
            if (state != LineState::Ok) return state;
            if (bytes.size() > before) {
                arrivals.emplace_back(before, lastActivity);
                continue;
            }
        }
        exchange.reply = scanReply(request, bytes, silent, m_echo);
        if (exchange.reply.decided) break;
        const std::size_t before = bytes.size();
        const LineState state = readSome(std::min(deadline, gapEnds), bytes);
        if (state != LineState::Ok) return state;
        if (bytes.size() > before) arrivals.emplace_back(before, lastActivity);
    }
    const ReplyScan& reply = exchange.reply;
    if (reply.seen != LineEcho::Unknown) m_echo = reply.seen;
    // How late the answer came: from the moment its last byte could have come (the request's last byte,
    // a frame gap, the answer's own time on the line) to the moment it had. A PLC's turnaround, and an
    // adapter that holds what it receives, show here; the answer's length and the line's speed do not.
    if (reply.kind == AnswerKind::Answered || reply.kind == AnswerKind::Exception) {
        const std::size_t lastByte = reply.answerAt + reply.frame.size() - 1;
        auto arrival =
            std::find_if(arrivals.rbegin(), arrivals.rend(), [&](const auto& read) { return read.first <= lastByte; });
        const Clock::time_point couldHaveCome = requestEnd + timing.frameGap + timing.wire(reply.frame.size());
        if (arrival != arrivals.rend())
            exchange.answerDelayMicros = std::max<std::int64_t>(
                0, std::chrono::duration_cast<microseconds>(arrival->second - couldHaveCome).count());
    }
    return LineState::Ok;
}

ReplyScan unanswered(AnswerKind kind, std::vector<std::uint8_t> received) {
    ReplyScan scan;
    scan.decided = true;
    scan.kind = kind;
    scan.frame = std::move(received);
    return scan;
}

// One request on the line and how it ended. A write the driver cannot take in time (a peer that stopped
// reading) counts as unanswered; a port that has gone is found by the next read.
LineState runExchange(Line& line, const RtuTiming& timing, Exchange& exchange) {
    const microseconds timeout = timing.responseTimeout(exchange.request);
    std::vector<std::uint8_t> noise;
    LineState state = line.awaitSilence(timing, timeout, noise);
    if (state == LineState::Noisy) {
        exchange.reply = unanswered(AnswerKind::Damaged, std::move(noise));
        return LineState::Ok;
    }
    if (state != LineState::Ok) return state;

    exchange.requestBytes = requestFrame(exchange.request);
    const Clock::time_point sentAt = Clock::now();
    exchange.sent = line.port().write(exchange.requestBytes, timeout);
    line.lastActivity = sentAt + timing.wire(exchange.requestBytes.size());
    if (!exchange.sent) {
        line.port().purge();
        exchange.reply = unanswered(AnswerKind::Silent, {});
        return LineState::Ok;
    }
    state = line.receive(exchange.request, timing, sentAt + timeout, exchange);
    exchange.elapsedMicros = std::chrono::duration_cast<microseconds>(Clock::now() - sentAt).count();
    return state;
}

// The next request, once the owner has handled the last outcome; empty when the link is being closed.
std::optional<ModbusRequest> awaitRequest(RtuMaster::Link& link, RtuTiming& timing) {
    auto shared = link.shared.lock();
    while (true) {
        shared.wait(
            [&](const SharedState& state) { return link.stop || (!state.ownerTurn && state.queue.hasPending()); });
        if (link.stop) return std::nullopt;
        if (const ModbusRequest* request = shared->queue.takeNext()) {
            shared->ownerTurn = true;
            timing = shared->timing;
            return *request;
        }
        shared.waitFor(kQueueSlice);
    }
}

void notify(const OwnerState& owned, int code) {
    if (code != 0 && owned.sink != nullptr) owned.sink->onModbusNotify(code);
}

// On the owner's thread: the outcome refreshes the local copies, is notified, and lets the next request go.
void deliver(RtuMaster::Link& link, const Exchange& exchange) {
    OwnerState& owned = link.owned;
    if (!owned.open) return;
    if (exchange.sent) {
        if (owned.trace) {
            TraceFrame sent;
            sent.request = &exchange.request;
            sent.bytes = exchange.requestBytes;
            owned.trace(sent);
        }
        if (owned.observer) owned.observer(exchange.request);
    }
    const ReplyScan& reply = exchange.reply;
    if (exchange.answerDelayMicros) owned.answerDelays.push_back(*exchange.answerDelayMicros);
    if (owned.trace)
        owned.trace({false, nullptr, reply.frame, reply.kind, reply.exceptionCode, exchange.elapsedMicros, reply.echo,
                     exchange.answerDelayMicros});
    int code = 0;
    {
        auto shared = link.shared.lock();
        code = reply.kind == AnswerKind::Answered ? shared->queue.onAnswer(reply.values) : shared->queue.onNoAnswer();
    }
    notify(owned, code);
    if (!owned.open) return;  // the step closed the link
    link.shared.lock()->ownerTurn = false;
    link.shared.notify();
}

void linkLost(RtuMaster::Link& link) {
    if (!link.owned.open) return;
    link.owned.open = false;
    link.shared.lock()->queue.clear();
    notify(link.owned, kModbusLinkLost);
}

void runLink(const std::shared_ptr<RtuMaster::Link>& link) {
    host::leaveInterruptsToOtherThreads();
    Line line(*link->fixed.port, link->stop);
    while (true) {
        RtuTiming timing;
        const std::optional<ModbusRequest> request = awaitRequest(*link, timing);
        if (!request) return;
        Exchange exchange;
        exchange.request = *request;
        const LineState state = runExchange(line, timing, exchange);
        if (state == LineState::Stopped) return;
        if (state == LineState::Failed) {
            link->fixed.ownerThread.post([link] { linkLost(*link); });
            return;
        }
        link->fixed.ownerThread.post([link, exchange = std::move(exchange)] { deliver(*link, exchange); });
    }
}

}  // namespace

RtuMaster::RtuMaster(OwnerThread& owner, PortMaker makePort)
    : m_owner(owner), m_makePort(std::move(makePort)), m_link(std::make_shared<Link>(owner, nullptr, kLinkBaud)) {}

RtuMaster::~RtuMaster() { ModbusClose(); }

bool RtuMaster::ModbusInit(ModbusNotifySink* sink, const std::string& portName, const SerialFraming& framing,
                           int baud) {
    ModbusClose();
    m_openError = {};
    // A fresh link each time, even when the port stays shut: nothing of the last one is left queued.
    m_link = std::make_shared<Link>(m_owner, m_makePort(), baud);
    OwnerState& owned = m_link->owned;
    owned.sink = sink;
    owned.trace = m_trace;
    owned.observer = m_observer;
    const StopBits stopBits = m_overrides.stopBits.value_or(framing.stopBits);
    const host::SerialLine line{baud,
                                framing.dataBits,
                                m_overrides.parity.value_or(framing.parity),
                                stopBits == StopBits::Two ? 2 : 1,
                                framing.raiseDtr,
                                framing.raiseRts};
    if (!m_link->fixed.port->open(portName, line, m_openError)) return false;
    owned.open = true;
    m_thread = std::thread(runLink, m_link);
    return true;
}

std::optional<microseconds> RtuMaster::medianAnswerDelay() const {
    std::vector<std::int64_t> delays = m_link->owned.answerDelays;
    if (delays.empty()) return std::nullopt;
    const auto middle = delays.begin() + static_cast<std::ptrdiff_t>(delays.size() / 2);
    std::nth_element(delays.begin(), middle, delays.end());
    return microseconds(*middle);
}

void RtuMaster::ModbusSetProperty(const LinkTiming& timing) {
    m_link->shared.lock()->timing = rtuTiming(m_link->fixed.baud, timing);
}

void RtuMaster::ModbusClose() {
    if (m_thread.joinable()) {
        {
            auto shared = m_link->shared.lock();
            m_link->stop = true;
        }
        m_link->fixed.port->interruptWaits();
        m_link->shared.notify();
        m_thread.join();
    }
    m_link->owned.open = false;
    if (m_link->fixed.port) m_link->fixed.port->close();
    m_link->shared.lock()->queue.clear();
}

template <typename Change>
void RtuMaster::changeQueue(Change change) {
    change(m_link->shared.lock()->queue);
    m_link->shared.notify();
}

void RtuMaster::ModbusAddReadRegCmd(std::uint8_t station, std::uint16_t first, std::uint16_t count) {
    changeQueue([&](RequestQueue& queue) { queue.addRead(station, first, count); });
}

void RtuMaster::ModbusAddWriteRegCmd(std::uint8_t station, std::uint16_t first, std::uint16_t count,
                                     const std::uint16_t* values) {
    changeQueue([&](RequestQueue& queue) { queue.addWrite(station, first, {values, count}); });
}

void RtuMaster::ModbusAddReadWriteRegCmd(std::uint8_t station, std::uint16_t readStart, std::uint16_t readCount,
                                         std::uint16_t writeStart, std::uint16_t writeCount,
                                         const std::uint16_t* values) {
    changeQueue([&](RequestQueue& queue) {
        queue.addReadWrite(station, readStart, readCount, writeStart, {values, writeCount});
    });
}

void RtuMaster::ModbusDeleteReadCmd() {
    changeQueue([](RequestQueue& queue) { queue.deleteReads(); });
}

void RtuMaster::ModbusDeleteWriteCmd() {
    changeQueue([](RequestQueue& queue) { queue.deleteWrites(); });
}

std::uint16_t RtuMaster::ModbusGetRegValue(std::uint8_t station, std::uint16_t reg) {
    return m_link->shared.lock()->queue.localValue(station, reg);
}

void RtuMaster::ModbusSetRegValue(std::uint8_t station, std::uint16_t reg, std::uint16_t value) {
    m_link->shared.lock()->queue.setLocalValue(station, reg, value);
}

}  // namespace download
