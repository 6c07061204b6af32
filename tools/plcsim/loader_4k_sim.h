// The loader with 4 KiB pages: erase once, then per page a transfer command, blocks into the page
// buffer, and a program command. It has no failure status; its ready status is the only answer.
#pragma once

#include <cstdint>

#include "loader_model.h"

namespace plcsim {

class Loader4kSim final : public LoaderModel {
public:
    explicit Loader4kSim(const LoaderEnvironment& environment) : m_env(environment) {}

    RegisterSpan registers() const override;
    void powerUp(RegisterMap& map, bool runningProgram) override;
    void written(RegisterMap& map, RegisterSpan span) override;
    void aboutToRead(RegisterSpan span) override;
    void showStatus(RegisterMap& map) const override;
    bool answers() const override { return m_state != State::HandedOver; }
    bool changesFlash(RegisterSpan span, std::span<const std::uint16_t> values) const override;

private:
    enum class State {
        RunningProgram,  // the user program owns the registers; the loader shows nothing
        Ready,
        Busy,        // erasing or programming; then Ready
        Transfer,    // taking blocks into the page buffer
        HandedOver,  // run command taken: the program starts and station 255 falls silent
    };

    void takeBlock(RegisterMap& map, RegisterSpan inPageBuffer);
    void command(const RegisterMap& map, std::uint16_t value);
    void erase(const RegisterMap& map);
    void programPage(const RegisterMap& map);
    void startBusy();

    LoaderEnvironment m_env;
    State m_state = State::Ready;
    unsigned m_busyReadsLeft = 0;
};

}  // namespace plcsim
