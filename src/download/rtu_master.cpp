#include "download/rtu_master.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "download/modbus_frames.h"
#include "download/request_queue.h"
#include "download/rtu_reply.h"
#include "host/interrupts.h"

namespace download {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;

struct RtuMaster::Link {
    // Shared with the I/O thread, under `mutex`.
    std::mutex mutex;
    std::condition_variable wake;
    RequestQueue queue;
    bool ownerTurn = false;  // an outcome is with the owner: nothing goes out until it has been handled
    RtuTiming timing;
    int baud = kLinkBaud;
    std::atomic<bool> stop{false};
    // The I/O thread's alone while it runs, the owner's before and after.
    std::unique_ptr<host::SerialPort> port;
    // The owner's alone.
    OwnerThread* owner = nullptr;
    bool open = false;
    ModbusNotifySink* sink = nullptr;
    FrameTrace trace;
    std::function<void(const ModbusRequest&)> observer;
    std::vector<std::int64_t> answerDelays;  // microseconds, one per answer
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

// The line as the I/O thread sees it: what came when, and the silence before a request.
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
    std::unique_lock lock(link.mutex);
    while (true) {
        link.wake.wait(lock, [&] { return link.stop || (!link.ownerTurn && link.queue.hasPending()); });
        if (link.stop) return std::nullopt;
        if (const ModbusRequest* request = link.queue.takeNext()) {
            link.ownerTurn = true;
            timing = link.timing;
            return *request;
        }
        link.wake.wait_for(lock, kQueueSlice);
    }
}

void notify(RtuMaster::Link& link, int code) {
    if (code != 0 && link.sink != nullptr) link.sink->onModbusNotify(code);
}

// On the owner's thread: the outcome refreshes the local copies, is notified, and lets the next request go.
void deliver(RtuMaster::Link& link, const Exchange& exchange) {
    if (!link.open) return;
    if (exchange.sent) {
        if (link.trace) {
            TraceFrame sent;
            sent.request = &exchange.request;
            sent.bytes = exchange.requestBytes;
            link.trace(sent);
        }
        if (link.observer) link.observer(exchange.request);
    }
    const ReplyScan& reply = exchange.reply;
    if (exchange.answerDelayMicros) link.answerDelays.push_back(*exchange.answerDelayMicros);
    if (link.trace)
        link.trace({false, nullptr, reply.frame, reply.kind, reply.exceptionCode, exchange.elapsedMicros, reply.echo,
                    exchange.answerDelayMicros});
    int code = 0;
    {
        std::lock_guard lock(link.mutex);
        code = reply.kind == AnswerKind::Answered ? link.queue.onAnswer(reply.values) : link.queue.onNoAnswer();
    }
    notify(link, code);
    if (!link.open) return;  // the step closed the link
    {
        std::lock_guard lock(link.mutex);
        link.ownerTurn = false;
    }
    link.wake.notify_one();
}

void linkLost(RtuMaster::Link& link) {
    if (!link.open) return;
    link.open = false;
    {
        std::lock_guard lock(link.mutex);
        link.queue.clear();
    }
    notify(link, kModbusLinkLost);
}

void runLink(const std::shared_ptr<RtuMaster::Link>& link) {
    host::leaveInterruptsToOtherThreads();
    Line line(*link->port, link->stop);
    while (true) {
        RtuTiming timing;
        const std::optional<ModbusRequest> request = awaitRequest(*link, timing);
        if (!request) return;
        Exchange exchange;
        exchange.request = *request;
        const LineState state = runExchange(line, timing, exchange);
        if (state == LineState::Stopped) return;
        if (state == LineState::Failed) {
            link->owner->post([link] { linkLost(*link); });
            return;
        }
        link->owner->post([link, exchange = std::move(exchange)] { deliver(*link, exchange); });
    }
}

}  // namespace

RtuMaster::RtuMaster(OwnerThread& owner, PortMaker makePort)
    : m_owner(owner), m_makePort(std::move(makePort)), m_link(std::make_shared<Link>()) {}

RtuMaster::~RtuMaster() { ModbusClose(); }

bool RtuMaster::ModbusInit(ModbusNotifySink* sink, const std::string& portName, const SerialFraming& framing,
                           int baud) {
    ModbusClose();
    m_openError.clear();
    // A fresh link each time, even when the port stays shut: nothing of the last one is left queued.
    m_link = std::make_shared<Link>();
    Link& link = *m_link;
    link.owner = &m_owner;
    link.sink = sink;
    link.trace = m_trace;
    link.observer = m_observer;
    link.baud = baud;
    link.timing = rtuTiming(baud);
    link.port = m_makePort();
    const StopBits stopBits = m_overrides.stopBits.value_or(framing.stopBits);
    const host::SerialLine line{baud,
                                framing.dataBits,
                                m_overrides.parity.value_or(framing.parity),
                                stopBits == StopBits::Two ? 2 : 1,
                                framing.raiseDtr,
                                framing.raiseRts};
    if (!link.port->open(portName, line, m_openError)) return false;
    link.open = true;
    m_thread = std::thread(runLink, m_link);
    return true;
}

std::optional<microseconds> RtuMaster::medianAnswerDelay() const {
    std::vector<std::int64_t> delays = m_link->answerDelays;
    if (delays.empty()) return std::nullopt;
    const auto middle = delays.begin() + static_cast<std::ptrdiff_t>(delays.size() / 2);
    std::nth_element(delays.begin(), middle, delays.end());
    return microseconds(*middle);
}

void RtuMaster::ModbusSetProperty(const LinkTiming& timing) {
    std::lock_guard lock(m_link->mutex);
    m_link->timing = rtuTiming(m_link->baud, timing);
}

void RtuMaster::ModbusClose() {
    if (m_thread.joinable()) {
        {
            std::lock_guard lock(m_link->mutex);
            m_link->stop = true;
        }
        m_link->port->interruptWaits();
        m_link->wake.notify_all();
        m_thread.join();
    }
    m_link->open = false;
    if (m_link->port) m_link->port->close();
    std::lock_guard lock(m_link->mutex);
    m_link->queue.clear();
}

template <typename Change>
void RtuMaster::changeQueue(Change change) {
    {
        std::lock_guard lock(m_link->mutex);
        change(m_link->queue);
    }
    m_link->wake.notify_one();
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
    std::lock_guard lock(m_link->mutex);
    return m_link->queue.localValue(station, reg);
}

void RtuMaster::ModbusSetRegValue(std::uint8_t station, std::uint16_t reg, std::uint16_t value) {
    std::lock_guard lock(m_link->mutex);
    m_link->queue.setLocalValue(station, reg, value);
}

}  // namespace download
