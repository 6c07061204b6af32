// A serial port that plays a scripted PLC: each request written gets the next scripted answer, in
// chunks that arrive at given times after the request was written. The test keeps the script; the
// master owns the port.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "host/serial_port.h"

namespace download::testing {

using Clock = std::chrono::steady_clock;

// Bytes that arrive this long after the request they answer was written.
struct Chunk {
    std::chrono::microseconds after;
    std::vector<std::uint8_t> bytes;
};
using Answer = std::vector<Chunk>;

struct PortScript {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<Answer> answers;  // one per request written; none left: silence
    bool failed = false;         // the port is gone: every read fails
    bool interrupted = false;    // the master is stopping: every wait returns at once
    // A read that finds nothing looks for a moment only, then returns this much later: the thread that
    // reads was woken late by a busy machine, while bytes may have come meanwhile.
    std::chrono::microseconds wakeLate{0};
    bool opened = false;
    bool open = false;
    host::SerialLine line;
    struct Written {
        Clock::time_point at;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Written> written;
    std::deque<std::pair<Clock::time_point, std::vector<std::uint8_t>>> incoming;
    std::vector<Clock::time_point> delivered;  // when each chunk was handed to the master

    std::size_t writes() {
        std::lock_guard lock(mutex);
        return written.size();
    }
};

class ScriptedPort : public host::SerialPort {
public:
    explicit ScriptedPort(std::shared_ptr<PortScript> script) : m_script(std::move(script)) {}
    ~ScriptedPort() override { close(); }

    bool open(const std::string&, const host::SerialLine& line, host::PortOpenError&) override {
        std::lock_guard lock(m_script->mutex);
        m_script->opened = m_script->open = true;
        m_script->interrupted = false;
        m_script->line = line;
        return true;
    }
    bool write(std::span<const std::uint8_t> bytes, std::chrono::microseconds) override {
        std::lock_guard lock(m_script->mutex);
        const auto now = Clock::now();
        m_script->written.push_back({now, {bytes.begin(), bytes.end()}});
        if (m_script->answers.empty()) return true;
        for (Chunk& chunk : m_script->answers.front()) m_script->incoming.emplace_back(now + chunk.after, chunk.bytes);
        m_script->answers.pop_front();
        std::stable_sort(m_script->incoming.begin(), m_script->incoming.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        return true;
    }
    // One chunk per read, so that an answer split into single bytes is read byte by byte.
    ReadStatus read(std::span<std::uint8_t> buffer, std::chrono::microseconds timeout, std::size_t& got) override {
        got = 0;
        std::unique_lock lock(m_script->mutex);
        const auto giveUp = Clock::now() + timeout;
        while (true) {
            if (m_script->failed) return ReadStatus::Failed;
            if (m_script->interrupted) return ReadStatus::TimedOut;
            const auto now = Clock::now();
            if (!m_script->incoming.empty() && m_script->incoming.front().first <= now) break;
            if (now >= giveUp) return ReadStatus::TimedOut;
            if (m_script->wakeLate > std::chrono::microseconds(0)) {
                m_script->arrived.wait_until(lock, std::min(giveUp, now + std::chrono::milliseconds(2)));
                if (!m_script->incoming.empty() && m_script->incoming.front().first <= Clock::now()) break;
                lock.unlock();
                std::this_thread::sleep_for(m_script->wakeLate);
                return ReadStatus::TimedOut;
            }
            auto until = giveUp;
            if (!m_script->incoming.empty()) until = std::min(until, m_script->incoming.front().first);
            m_script->arrived.wait_until(lock, until);
        }
        std::vector<std::uint8_t>& bytes = m_script->incoming.front().second;
        got = std::min(bytes.size(), buffer.size());
        std::memcpy(buffer.data(), bytes.data(), got);
        m_script->incoming.pop_front();
        m_script->delivered.push_back(Clock::now());
        return ReadStatus::Data;
    }
    void purge() override {
        std::lock_guard lock(m_script->mutex);
        m_script->incoming.clear();
    }
    void interruptWaits() override {
        {
            std::lock_guard lock(m_script->mutex);
            m_script->interrupted = true;
        }
        m_script->arrived.notify_all();
    }
    void close() override {
        std::lock_guard lock(m_script->mutex);
        m_script->open = false;
    }
    bool isOpen() const override { return m_script->open; }

private:
    std::shared_ptr<PortScript> m_script;
};

}  // namespace download::testing
