// The behaviour behind the registers: one implementation per loader protocol.
//
// For every request the simulator stores the written values in the map, calls written(), then
// aboutToRead() for the read part, then showStatus(); libmodbus then builds the reply from the map.
// A command written to the status register stays in the map until the next showStatus().
#pragma once

#include <cstdint>
#include <span>

#include "register_map.h"

namespace plcsim {

class FlashImage;
class FaultInjector;
class Trace;

// What a loader needs from the simulator around it.
struct LoaderEnvironment {
    FlashImage& flash;
    FaultInjector& faults;
    const Trace& trace;
    // Status reads that show "busy" after an erase or a page program before the outcome shows.
    unsigned busyPolls = 2;
};

class LoaderModel {
public:
    virtual ~LoaderModel() = default;

    // The registers the PLC answers for; a request outside them gets an exception.
    virtual RegisterSpan registers() const = 0;
    // Switched on: RAM is cleared and either the loader starts or, with `runningProgram`, the
    // user program runs instead (the PLC was not power-cycled into its loader).
    virtual void powerUp(RegisterMap& map, bool runningProgram) = 0;
    // The values of a write are in the map: act on commands and blocks.
    virtual void written(RegisterMap& map, RegisterSpan span) = 0;
    // A read of `span` is about to be answered.
    virtual void aboutToRead(RegisterSpan span) = 0;
    // Puts the current status into the status registers.
    virtual void showStatus(RegisterMap& map) const = 0;
    // False once the loader has handed over to the user program and no longer answers.
    virtual bool answers() const = 0;
    // Whether writing `values` to `span` commands an erase or a page program: a command whose loss
    // matters most when the PLC restarts before it is sent again.
    virtual bool changesFlash(RegisterSpan span, std::span<const std::uint16_t> values) const = 0;
};

}  // namespace plcsim
