// The inner working of our ModbusLib, without any transport: which request goes out next, what an
// answer refreshes, and which notification each outcome sends. The RTU master and the fuzz targets'
// loopback library (QueuedModbusLib) share it, so the order of requests is the same everywhere.
//
// Order: queued one-shot requests (writes and combined read-writes) go first, in the order queued;
// the repeating reads go round-robin when no one-shot is waiting. A one-shot that gets no answer is
// sent again and nothing queued after it goes out until it is answered or the queue is emptied: if
// a block went unanswered and a later read of the checksum register went out instead, that read
// would return the previous block's checksum, and a lost block of the same bytes would pass.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace download {

struct ModbusRequest {
    enum class Kind : std::uint8_t { Read, Write, ReadWrite };
    Kind kind = Kind::Read;
    std::uint8_t station = 0;
    std::uint16_t readStart = 0;
    std::uint16_t readCount = 0;
    std::uint16_t writeStart = 0;
    std::vector<std::uint16_t> values;  // what a Write or ReadWrite writes
};

class RequestQueue {
public:
    void addRead(std::uint8_t station, std::uint16_t first, std::uint16_t count);
    void addWrite(std::uint8_t station, std::uint16_t first, std::span<const std::uint16_t> values);
    void addReadWrite(std::uint8_t station, std::uint16_t readStart, std::uint16_t readCount, std::uint16_t writeStart,
                      std::span<const std::uint16_t> values);

    // Dropping requests also disowns the one in flight, if it is of that sort: its outcome then
    // refreshes nothing and notifies nothing.
    void deleteReads();
    void deleteWrites();
    // Every request, the one in flight and every local copy: for a transport that is being reset,
    // whose request in flight will never be reported. A request still in flight would otherwise hold
    // back every request of the next session.
    void clear();

    // The request to send now, marked in flight; null while one is in flight or nothing is queued.
    const ModbusRequest* takeNext();
    bool hasPending() const { return !m_oneShots.empty() || !m_reads.empty(); }

    // Outcomes of the request in flight. Each returns the notification to send (kModbusAnswer or
    // kModbusNoAnswer), or 0 when the request had been deleted meanwhile.
    int onAnswer(std::span<const std::uint16_t> readValues);
    int onNoAnswer();

    std::uint16_t localValue(std::uint8_t station, std::uint16_t reg) const;
    void setLocalValue(std::uint8_t station, std::uint16_t reg, std::uint16_t value);

private:
    enum class Source : std::uint8_t { OneShot, Read };
    struct InFlight {
        Source source;
        bool disowned = false;
    };

    std::deque<ModbusRequest> m_oneShots;
    std::vector<ModbusRequest> m_reads;
    std::size_t m_nextRead = 0;
    std::optional<InFlight> m_inFlight;
    std::map<std::uint32_t, std::uint16_t> m_local;  // (station << 16 | register) -> value
};

}  // namespace download
