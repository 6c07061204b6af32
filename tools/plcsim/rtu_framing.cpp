/*
 * Frames requests from the function code where its layout is known, and at a line silence
 * otherwise. The CRC of each frame is checked with the download code's block checksum, and the
 * frame is sorted into a request for kStation, a frame for another unit, a damaged frame or a
 * truncated one. RequestFramer gathers bytes through receive() and cuts each complete frame at
 * once; silence() closes whatever is still pending. After a damaged frame it drops bytes until the
 * next silence, since the next frame start can no longer be found by length.
 */
#include "rtu_framing.h"

#include "download/block_checksum.h"

namespace plcsim {

namespace {

constexpr std::size_t kCrcBytes = 2;

// Bytes up to and including the byte count of a request that carries one: unit, function, then
// (fc 15/16) address, quantity, count or (fc 23) read address, read quantity, write address, write
// quantity, count.
constexpr std::size_t kHeadWithCountFc16 = 7;
constexpr std::size_t kHeadWithCountFc23 = 11;
// Fixed length: 1 + 1 + 2 + 2 + 2 bytes.
constexpr std::size_t kFixedRequest = 8;  // unit, function, address, quantity or value, CRC

}  // namespace

RequestLength requestLength(std::span<const std::uint8_t> head) {
    using Rule = RequestLength::Rule;
    if (head.size() < 2) return {Rule::NeedMoreBytes, 0};
    const auto withCount = [&](std::size_t headBytes) -> RequestLength {
        if (head.size() < headBytes) return {Rule::NeedMoreBytes, 0};
        // The count byte is the last header byte. An fc 16 request writing two registers has
        // head[6] = 4, giving 7 + 4 + 2 = 13 bytes.
        return {Rule::Known, headBytes + head[headBytes - 1] + kCrcBytes};
    };
    switch (head[1]) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6: return {Rule::Known, kFixedRequest};
        case 15:
        case 16: return withCount(kHeadWithCountFc16);
        case 23: return withCount(kHeadWithCountFc23);
        // Exception replies, unknown codes and noise can only be ended by a silence.
        default: return {Rule::UntilSilence, 0};
    }
}

bool crcMatches(std::span<const std::uint8_t> frame) {
    // At least one byte besides the CRC is needed, so a frame of two bytes or fewer never matches.
    if (frame.size() < 1 + kCrcBytes) return false;
    const std::size_t body = frame.size() - kCrcBytes;
    const std::uint16_t crc = download::blockChecksum(frame.data(), body);
    // The CRC is compared low byte first, the order in which appendCrc writes it.
    return frame[body] == (crc & 0xFF) && frame[body + 1] == (crc >> 8);
}

void appendCrc(std::vector<std::uint8_t>& frame) {
    const std::uint16_t crc = download::blockChecksum(frame.data(), frame.size());
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
}

namespace {

FramingEvent judge(std::vector<std::uint8_t> frame) {
    using Kind = FramingEvent::Kind;
    if (!crcMatches(frame)) return {Kind::BadCrc, std::move(frame)};
    // Only a frame with an intact CRC is sorted by its address byte.
    const Kind kind = frame[0] == kStation ? Kind::Request : Kind::ForOtherUnit;
    return {kind, std::move(frame)};
}

}  // namespace

void RequestFramer::receive(std::span<const std::uint8_t> bytes, std::vector<FramingEvent>& events) {
    // While discarding, incoming bytes are dropped without being looked at; only silence() ends
    // this state.
    if (m_discarding) return;
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
    cutFrames(events);
}

void RequestFramer::cutFrames(std::vector<FramingEvent>& events) {
    while (!m_buffer.empty()) {
        const RequestLength length = requestLength(m_buffer);
        const bool tooLong =
            length.rule == RequestLength::Rule::Known ? length.bytes > kMaxRtuFrame : m_buffer.size() > kMaxRtuFrame;
        if (tooLong) {
            // No request is this long: noise, perhaps with something that looks like a header.
            events.push_back({FramingEvent::Kind::BadCrc, std::move(m_buffer)});
            m_buffer.clear();
            m_discarding = true;
            return;
        }
        // This waits for more bytes or for a silence. Several frames arriving in one read are cut
        // one after another by the loop.
        if (length.rule != RequestLength::Rule::Known || m_buffer.size() < length.bytes) return;
        std::vector<std::uint8_t> frame(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(length.bytes));
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(length.bytes));
        FramingEvent event = judge(std::move(frame));
        const bool damaged = event.kind == FramingEvent::Kind::BadCrc;
        events.push_back(std::move(event));
        if (damaged) {
            // The length came from a damaged header, so the bytes after it are no frame start either.
            m_buffer.clear();
            m_discarding = true;
            return;
        }
    }
}

void RequestFramer::silence(std::vector<FramingEvent>& events) {
    if (m_discarding) {
        m_discarding = false;
        m_buffer.clear();
        return;
    }
    if (m_buffer.empty()) return;
    std::vector<std::uint8_t> pending = std::move(m_buffer);
    m_buffer.clear();
    // A silence completes a frame of unknown length, which is then judged by its CRC. A frame of
    // known length, or a lone byte still at NeedMoreBytes, was cut short and counts as Truncated.
    if (requestLength(pending).rule == RequestLength::Rule::UntilSilence) {
        events.push_back(judge(std::move(pending)));
    } else {
        events.push_back({FramingEvent::Kind::Truncated, std::move(pending)});
    }
}

}  // namespace plcsim
