// The wake-up on POSIX: a non-blocking pipe, rung with a byte and cleared by draining it; the wait is poll.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

#include "host/event_wait.h"

namespace host {

Wakeup::Wakeup() {
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    m_read = ends[0];
    m_write = ends[1];
}

Wakeup::~Wakeup() {
    if (m_read != kNoWaitHandle) ::close(static_cast<int>(m_read));
    if (m_write != kNoWaitHandle) ::close(static_cast<int>(m_write));
}

void Wakeup::ring() {
    const char byte = 1;
    // A full pipe is already ringing.
    [[maybe_unused]] const ssize_t ignored = ::write(static_cast<int>(m_write), &byte, 1);
}

void Wakeup::clear() {
    std::array<char, 64> bytes{};
    while (::read(static_cast<int>(m_read), bytes.data(), bytes.size()) > 0) {
    }
}

int waitForAny(std::span<const WaitHandle> handles, std::chrono::milliseconds timeout) {
    std::vector<pollfd> fds;
    fds.reserve(handles.size());
    for (const WaitHandle handle : handles) fds.push_back({static_cast<int>(handle), POLLIN, 0});
    const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(timeout.count(), 0)));
    if (ready <= 0) return -1;  // a signal's EINTR is a wake-up too: the caller looks at the handles again
    for (std::size_t i = 0; i < fds.size(); ++i)
        if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) return static_cast<int>(i);
    return -1;
}

}  // namespace host
