#include "host/posix/low_latency.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

namespace host::posix {

static_assert(kLowLatencyFlag == ASYNC_LOW_LATENCY);

namespace {

class SystemDriverFlags : public DriverFlags {
public:
    std::optional<int> get(int fd) const override {
        serial_struct serial{};
        if (::ioctl(fd, TIOCGSERIAL, &serial) != 0) return std::nullopt;
        return serial.flags;
    }

    // The whole struct goes back as the driver gave it: without root, a driver refuses a change to
    // anything but the user's flags.
    bool set(int fd, int flags) const override {
        serial_struct serial{};
        if (::ioctl(fd, TIOCGSERIAL, &serial) != 0) return false;
        serial.flags = flags;
        return ::ioctl(fd, TIOCSSERIAL, &serial) == 0;
    }
};

}  // namespace

const DriverFlags& systemDriverFlags() {
    static const SystemDriverFlags driver;
    return driver;
}

void LowLatency::enter(int fd) {
    m_flagsBefore.reset();
    const std::optional<int> flags = m_driver->get(fd);
    if (!flags || (*flags & kLowLatencyFlag) != 0) return;
    if (m_driver->set(fd, *flags | kLowLatencyFlag)) m_flagsBefore = flags;
}

void LowLatency::leave(int fd) {
    if (m_flagsBefore) m_driver->set(fd, *m_flagsBefore);
    m_flagsBefore.reset();
}

}  // namespace host::posix
