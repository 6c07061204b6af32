#include "plc_simulator.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "common/parity.h"
#include "loader_1k_sim.h"
#include "loader_4k_sim.h"
#include "modbus_request.h"
#include "pacing.h"

namespace plcsim {

namespace {

// On a pseudo-terminal a frame arrives in one piece, and 3.5 characters at 38400 baud (1 ms) is
// shorter than a busy machine's scheduling delay; the gap only has to outlast a writer's pause.
constexpr std::chrono::milliseconds kMinimumFrameGap{5};
// A pseudo-terminal whose other end nobody holds reports a hang-up at once; look again this often.
constexpr std::chrono::milliseconds kHangUpRetry{20};
constexpr std::chrono::seconds kWriteTimeout{1};

std::unique_ptr<LoaderModel> makeLoader(const SimulatorConfig& config, const LoaderEnvironment& environment) {
    if (config.protocol == Protocol::Loader1k)
        return std::make_unique<Loader1kSim>(environment, config.loaderPresentStatus1k);
    return std::make_unique<Loader4kSim>(environment);
}

// From now until `due`, for ppoll: to the microsecond, since a reply late by a rounded-up millisecond
// would make every exchange look slower than the line.
timespec timeUntil(std::chrono::steady_clock::time_point due) {
    const auto left = std::max(due - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    return timespec{static_cast<time_t>(seconds.count()),
                    static_cast<long>(std::chrono::nanoseconds(left - seconds).count())};
}

bool makePipe(UniqueFd& readEnd, UniqueFd& writeEnd) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    readEnd.reset(ends[0]);
    writeEnd.reset(ends[1]);
    return true;
}

}  // namespace

PlcSimulator::PlcSimulator(const SimulatorConfig& config)
    : m_config(config),
      m_trace(config.trace),
      m_faults(config.faults, config.seed),
      m_loader(makeLoader(config, LoaderEnvironment{m_flash, m_faults, m_trace, config.busyPolls})),
      m_map(std::make_unique<RegisterMap>(m_loader->registers())) {
    m_loader->powerUp(*m_map, config.runMode);
    m_loader->showStatus(*m_map);
}

std::unique_ptr<PlcSimulator> PlcSimulator::create(const SimulatorConfig& config, std::string& error) {
    if (config.baud == 0) {
        error = "the baud rate must be above 0";
        return nullptr;
    }
    std::unique_ptr<PlcSimulator> simulator(new PlcSimulator(config));
    // The device is never opened: the context only encodes replies into the pipe given below.
    simulator->m_modbus =
        modbus_new_rtu("/dev/null", static_cast<int>(config.baud), common::parityLetter(common::Parity::Even), 8, 1);
    if (simulator->m_modbus == nullptr) {
        error = std::string("libmodbus: ") + modbus_strerror(errno);
        return nullptr;
    }
    if (!makePipe(simulator->m_replyRead, simulator->m_replyWrite) ||
        !makePipe(simulator->m_wakeRead, simulator->m_wakeWrite)) {
        error = std::string("pipe: ") + std::strerror(errno);
        return nullptr;
    }
    if (modbus_set_socket(simulator->m_modbus, simulator->m_replyWrite.get()) != 0) {
        error = std::string("libmodbus: ") + modbus_strerror(errno);
        return nullptr;
    }
    return simulator;
}

PlcSimulator::~PlcSimulator() {
    // Not modbus_close(): the socket is our pipe, closed by its owner.
    if (m_modbus != nullptr) modbus_free(m_modbus);
}

void PlcSimulator::wake() noexcept {
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = ::write(m_wakeWrite.get(), &byte, 1);  // a full pipe wakes too
}

void PlcSimulator::requestStop() noexcept {
    m_stopRequested = true;
    wake();
}

void PlcSimulator::requestPowerCycle() noexcept {
    m_powerCycleRequested = true;
    wake();
}

void PlcSimulator::requestNextUnit() noexcept {
    m_nextUnitRequested = true;
    wake();
}

bool PlcSimulator::writeDump(std::string& error) const {
    return writeFileAtomically(m_config.dumpPath, m_flash.programmedBytes(), error);
}

bool PlcSimulator::serve(UniqueFd& line, std::string& error) {
    RequestFramer framer;
    AdapterModel adapter(m_config.adapter, m_config.seed, Clock::now());
    const auto frameEnd = std::max<Clock::duration>(frameGap(m_config.baud), kMinimumFrameGap);
    Clock::time_point lastByte{};
    std::vector<FramingEvent> events;
    std::deque<ArrivedFrame> frames;
    std::vector<std::uint8_t> received;
    bool lineOk = true;
    while (lineOk && !m_stopRequested && !m_lineVanished) {
        // Whichever comes first: the silence that ends a frame, a paced answer, the adapter's next delivery.
        std::optional<Clock::time_point> due = adapter.nextDue();
        const auto earlier = [&due](Clock::time_point time) { due = std::min(due.value_or(time), time); };
        if (framer.waitingForSilence()) earlier(lastByte + frameEnd);
        if (m_pendingReply) earlier(m_pendingReply->due);
        if (m_offUntil) earlier(*m_offUntil);
        std::array<pollfd, 2> fds{pollfd{line.get(), POLLIN, 0}, pollfd{m_wakeRead.get(), POLLIN, 0}};
        const timespec wait = timeUntil(due.value_or(Clock::time_point{}));
        const int ready = ::ppoll(fds.data(), fds.size(), due ? &wait : nullptr, nullptr);
        if (ready < 0 && errno != EINTR) {
            error = std::string("ppoll: ") + std::strerror(errno);
            lineOk = false;
        }
        if (ready > 0 && (fds[1].revents & POLLIN)) drainWakePipe();
        const auto now = Clock::now();
        received.clear();
        if (ready > 0 && fds[0].revents != 0) lineOk = readLine(line.get(), fds[0].revents, received, error);
        if (!received.empty()) {
            // A busy machine may wake the simulator long after the silence that ends a damaged frame, to
            // find the next frame waiting: bytes found once the gap has run out are taken to have come after
            // it. A frame in progress waits for its rest instead, since a writer's pause is likelier there.
            if (framer.discarding() && now >= lastByte + frameEnd) framer.silence(events);
            lastByte = now;
            framer.receive(received, events);
        } else if (framer.waitingForSilence() && now >= lastByte + frameEnd) {
            framer.silence(events);
        }
        for (FramingEvent& event : events) frames.push_back(ArrivedFrame{std::move(event), now});
        events.clear();
        // Checked after reading, so a request sent after the power cycle was asked for meets the new loader.
        if (m_powerCycleRequested.exchange(false)) {
            if (m_pendingReply) m_trace.note("power cycle while answering: the reply is cut off");
            m_pendingReply.reset();
            dumpAfterProgramming();  // a command whose answer was cut off was carried out all the same
            powerCycle();
        }
        if (m_nextUnitRequested.exchange(false) && !m_offUntil) takeUnitAway(now);
        if (m_offUntil && now >= *m_offUntil) connectNextUnit();
        // An answer that was due before these bytes came reaches the adapter before their echo.
        sendDueReply(adapter, line.get(), now);
        if (!received.empty() && adapter.echoes()) {
            m_trace.frame("->", received, "echo");
            adapter.fromPc(received, now);
        }
        answerArrived(frames, adapter, line.get(), now);
        if (!m_lineVanished) deliver(adapter, line.get(), now);
    }
    if (m_lineVanished) line.reset();
    if (!m_config.dumpPath.empty()) {
        std::string dumpError;
        if (!writeDump(dumpError)) m_trace.warn("dump not written: " + dumpError);
    }
    return lineOk;
}

void PlcSimulator::powerCycle() {
    m_loader->powerUp(*m_map, false);
    m_loader->showStatus(*m_map);
    m_trace.note("power cycle: the loader starts");
}

void PlcSimulator::takeUnitAway(Clock::time_point now) {
    if (m_pendingReply) m_trace.note("unit taken away while answering: the reply is cut off");
    m_pendingReply.reset();
    dumpAfterProgramming();
    if (!m_config.dumpPath.empty()) {
        std::string error;
        const std::string kept = m_config.dumpPath + "." + std::to_string(m_unit);
        if (!writeFileAtomically(kept, m_flash.programmedBytes(), error)) m_trace.warn("dump not written: " + error);
    }
    m_offUntil = now + m_config.offTime;
    std::printf("plcsim: unit %u taken away\n", m_unit);
    std::fflush(stdout);
}

// The same loader on a new unit: nothing of the last one's flash, RAM or faults' moments is left but the
// random streams, which go on, so a seeded series of units repeats.
void PlcSimulator::connectNextUnit() {
    m_offUntil.reset();
    ++m_unit;
    m_flash = FlashImage{};
    m_dumpedProgramCount = 0;
    m_loader->powerUp(*m_map, m_config.runMode);
    m_loader->showStatus(*m_map);
    if (!m_config.dumpPath.empty()) {
        std::string error;
        if (!writeDump(error)) m_trace.warn("dump not written: " + error);
    }
    // Scripts and tests wait for this line, as for the first one.
    std::printf("plcsim: unit %u on the line\n", m_unit);
    std::fflush(stdout);
}

bool PlcSimulator::changesFlash(std::span<const std::uint8_t> frame) const {
    const DecodedRequest decoded = decodeRequest(frame, m_map->span());
    return decoded.exception == 0 && decoded.request.write &&
           m_loader->changesFlash(*decoded.request.write, decoded.request.values);
}

void PlcSimulator::drainWakePipe() {
    std::array<char, 64> drain{};
    while (::read(m_wakeRead.get(), drain.data(), drain.size()) > 0) {
    }
}

bool PlcSimulator::readLine(int lineFd, short revents, std::vector<std::uint8_t>& received, std::string& error) {
    if (revents & POLLNVAL) {
        error = "the line is not an open file";
        return false;
    }
    std::array<std::uint8_t, 512> chunk{};
    const ssize_t n = ::read(lineFd, chunk.data(), chunk.size());
    if (n > 0) {
        received.insert(received.end(), chunk.begin(), chunk.begin() + n);
    } else if (n == 0 || errno == EIO) {
        // A pseudo-terminal's master reads EIO while no client holds the other end.
        std::this_thread::sleep_for(kHangUpRetry);
    } else if (errno != EAGAIN && errno != EINTR) {
        error = std::string("read: ") + std::strerror(errno);
        return false;
    }
    return true;
}

void PlcSimulator::sendDueReply(AdapterModel& adapter, int lineFd, Clock::time_point now) {
    if (!m_pendingReply || m_pendingReply->due > now) return;
    m_trace.frame("->", m_pendingReply->bytes, m_pendingReply->garbled ? "fault: garbled" : "");
    adapter.answer(m_pendingReply->bytes, m_pendingReply->due);
    m_pendingReply.reset();
    // The dump is written once the answer is out: a file system that is slow to replace it must not
    // hold the answer past the master's time-out (a PLC answers when its flash is programmed). Nothing
    // else is answered before it, so the dump is current before the next answer.
    deliver(adapter, lineFd, now);
    dumpAfterProgramming();
}

void PlcSimulator::answerArrived(std::deque<ArrivedFrame>& frames, AdapterModel& adapter, int lineFd,
                                 Clock::time_point now) {
    for (;;) {
        sendDueReply(adapter, lineFd, now);
        if (m_pendingReply || frames.empty() || m_lineVanished) return;
        const ArrivedFrame frame = std::move(frames.front());
        frames.pop_front();
        handleFrame(frame, now);
    }
}

void PlcSimulator::handleFrame(const ArrivedFrame& frame, Clock::time_point now) {
    const FramingEvent& event = frame.event;
    switch (event.kind) {
        case FramingEvent::Kind::ForOtherUnit:
            m_trace.frame("<-", event.bytes, "for unit " + std::to_string(event.bytes[0]) + ": ignored");
            return;
        case FramingEvent::Kind::BadCrc: m_trace.frame("<-", event.bytes, "bad CRC: ignored"); return;
        case FramingEvent::Kind::Truncated: m_trace.frame("<-", event.bytes, "incomplete: ignored"); return;
        case FramingEvent::Kind::Request: break;
    }
    m_trace.frame("<-", event.bytes);
    ++m_requestCount;
    if (m_requestCount == m_config.vanishAt) {
        m_trace.note("fault: the line vanishes as this request arrives");
        m_lineVanished = true;
        return;
    }
    const bool cycleNow = m_requestCount == m_config.powerCycleAt;
    const bool cycleAfter = cycleNow && changesFlash(event.bytes);
    if (cycleNow && !cycleAfter) {
        m_trace.note("fault: switched off and on as this request arrives");
        powerCycle();
    }
    if (m_offUntil) {
        m_trace.note("no answer: no unit on the line");
        return;
    }
    if (m_config.silent || !m_loader->answers()) {
        m_trace.note("no answer: nothing listens at station 255");
        return;
    }
    if (m_faults.dropRequest()) {
        m_trace.note("fault: request lost, no answer");
        if (m_config.restartOnLostCommand && changesFlash(event.bytes)) {
            m_trace.note("fault: the lost request was an erase or program command: switched off and on");
            powerCycle();
        }
        return;
    }
    std::vector<std::uint8_t> reply = answer(event.bytes);
    if (cycleAfter) {
        // Carried out, then switched off before the answer goes out.
        dumpAfterProgramming();
        m_trace.note("fault: switched off and on after carrying out this erase or program command");
        powerCycle();
        return;
    }
    if (reply.empty()) {
        dumpAfterProgramming();
        return;
    }
    PendingReply pending{now, std::move(reply), false};
    pending.garbled = m_faults.garbleReply(pending.bytes);
    if (m_config.pace) {
        // A request reaches a pseudo-terminal at once; on a line its bytes take their time, and it cannot
        // start before the silence after the previous reply has passed. The reply goes out when its last
        // byte would have arrived; a power cycle before then cuts it off.
        const auto start = std::max(frame.arrived, m_lineFreeAt);
        pending.due = start + replyDelay(event.bytes.size(), pending.bytes.size(), m_config.baud);
        m_lineFreeAt = pending.due + frameGap(m_config.baud);
    }
    m_pendingReply = std::move(pending);
}

std::vector<std::uint8_t> PlcSimulator::answer(std::span<const std::uint8_t> request) {
    const DecodedRequest decoded = decodeRequest(request, m_map->span());
    if (decoded.exception != 0)
        return takeEncodedReply(modbus_reply_exception(m_modbus, request.data(), decoded.exception));
    const RegisterRequest& registers = decoded.request;
    if (registers.write) {
        // Stored before libmodbus does it, so that what the loader computes from the written
        // data (a block checksum) is in the map when libmodbus reads the map for the reply.
        for (std::uint16_t i = 0; i < registers.write->count; ++i)
            m_map->set(static_cast<std::uint16_t>(registers.write->first + i), registers.values[i]);
        m_loader->written(*m_map, *registers.write);
    }
    if (registers.read) m_loader->aboutToRead(*registers.read);
    m_loader->showStatus(*m_map);
    return takeEncodedReply(modbus_reply(m_modbus, request.data(), static_cast<int>(request.size()), m_map->mapping()));
}

std::vector<std::uint8_t> PlcSimulator::takeEncodedReply(int encodedLength) {
    if (encodedLength <= 0) {
        m_trace.warn(std::string("libmodbus built no reply: ") + modbus_strerror(errno));
        return {};
    }
    std::vector<std::uint8_t> reply(static_cast<std::size_t>(encodedLength));
    const ssize_t n = ::read(m_replyRead.get(), reply.data(), reply.size());
    if (n != encodedLength) {
        m_trace.warn("the encoded reply could not be read back");
        return {};
    }
    return reply;
}

void PlcSimulator::dumpAfterProgramming() {
    if (m_config.dumpPath.empty() || m_flash.programCount() == m_dumpedProgramCount) return;
    m_dumpedProgramCount = m_flash.programCount();
    std::string error;
    if (!writeDump(error)) m_trace.warn("dump not written: " + error);
}

void PlcSimulator::deliver(AdapterModel& adapter, int lineFd, Clock::time_point now) {
    std::vector<std::uint8_t> toPc;
    adapter.deliver(now, toPc);
    if (!toPc.empty() && !writeLine(lineFd, toPc)) m_trace.note(std::string("not sent: ") + std::strerror(errno));
}

bool PlcSimulator::writeLine(int lineFd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(lineFd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd out{lineFd, POLLOUT, 0};
            if (::poll(&out, 1, static_cast<int>(std::chrono::milliseconds(kWriteTimeout).count())) <= 0) return false;
        } else if (n < 0 && errno != EINTR) {
            return false;
        }
    }
    return true;
}

}  // namespace plcsim
