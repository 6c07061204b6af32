/*
 * Hands out one request at a time, one-shots in the order queued before repeating reads in turn,
 * and turns each outcome into a notification code. takeNext marks the request in flight, and after
 * that it returns null until onAnswer or onNoAnswer is called, or clear runs. Deleting requests
 * only flags the one in flight as disowned, so its later outcome changes nothing. Answers fill a
 * map of local copies keyed by station and register.
 */
#include "download/request_queue.h"

#include <algorithm>

#include "download/modbus_lib.h"

namespace download {

namespace {

std::uint32_t localKey(std::uint8_t station, std::uint16_t reg) {
    // Station in bits 16 to 23, register in the low 16: station 3, register 0x0010 gives
    // 0x00030010.
    return static_cast<std::uint32_t>(station) << 16 | reg;
}

}  // namespace

void RequestQueue::addRead(std::uint8_t station, std::uint16_t first, std::uint16_t count) {
    m_reads.push_back({ModbusRequest::Kind::Read, station, first, count, 0, {}});
}

void RequestQueue::addWrite(std::uint8_t station, std::uint16_t first, std::span<const std::uint16_t> values) {
    m_oneShots.push_back({ModbusRequest::Kind::Write, station, 0, 0, first, {values.begin(), values.end()}});
}

void RequestQueue::addReadWrite(std::uint8_t station, std::uint16_t readStart, std::uint16_t readCount,
                                std::uint16_t writeStart, std::span<const std::uint16_t> values) {
    m_oneShots.push_back(
        {ModbusRequest::Kind::ReadWrite, station, readStart, readCount, writeStart, {values.begin(), values.end()}});
}

void RequestQueue::deleteReads() {
    m_reads.clear();
    m_nextRead = 0;
    // The disowned flag keeps onAnswer from indexing m_reads with a read that no longer exists.
    if (m_inFlight && m_inFlight->source == Source::Read) m_inFlight->disowned = true;
}

void RequestQueue::deleteWrites() {
    m_oneShots.clear();
    if (m_inFlight && m_inFlight->source == Source::OneShot) m_inFlight->disowned = true;
}

void RequestQueue::clear() {
    deleteReads();
    deleteWrites();
    m_inFlight.reset();
    m_local.clear();
}

const ModbusRequest* RequestQueue::takeNext() {
    if (m_inFlight) return nullptr;
    if (!m_oneShots.empty()) {
        m_inFlight = InFlight{Source::OneShot};
        return &m_oneShots.front();
    }
    if (!m_reads.empty()) {
        // Wraps the round-robin, for example after the last read was advanced past, or after fewer
        // reads were queued again.
        if (m_nextRead >= m_reads.size()) m_nextRead = 0;
        m_inFlight = InFlight{Source::Read};
        return &m_reads[m_nextRead];
    }
    return nullptr;
}

int RequestQueue::onAnswer(std::span<const std::uint16_t> readValues) {
    if (!m_inFlight) return 0;
    const InFlight done = *m_inFlight;
    m_inFlight.reset();
    if (done.disowned) return 0;

    // Still the request handed out: while it is in flight and owned, nothing removes the head
    // one-shot or moves m_nextRead.
    const ModbusRequest& request = done.source == Source::OneShot ? m_oneShots.front() : m_reads[m_nextRead];
    // Extra values are ignored. A plain write has readCount 0, so it refreshes nothing.
    const std::size_t count = std::min<std::size_t>(readValues.size(), request.readCount);
    for (std::size_t i = 0; i < count; ++i)
        m_local[localKey(request.station, static_cast<std::uint16_t>(request.readStart + i))] = readValues[i];

    if (done.source == Source::OneShot)
        m_oneShots.pop_front();
    else
        ++m_nextRead;
    return kModbusAnswer;
}

int RequestQueue::onNoAnswer() {
    if (!m_inFlight) return 0;
    const InFlight done = *m_inFlight;
    m_inFlight.reset();
    if (done.disowned) return 0;
    // An unanswered one-shot stays at the head and goes out again; a read gives way to the next one.
    if (done.source == Source::Read) ++m_nextRead;
    return kModbusNoAnswer;
}

std::uint16_t RequestQueue::localValue(std::uint8_t station, std::uint16_t reg) const {
    const auto it = m_local.find(localKey(station, reg));
    // A register never answered or set reads as 0.
    return it == m_local.end() ? 0 : it->second;
}

void RequestQueue::setLocalValue(std::uint8_t station, std::uint16_t reg, std::uint16_t value) {
    m_local[localKey(station, reg)] = value;
}

}  // namespace download
