// The loader with 1 KiB pages: no erase command; per page, blocks into the page buffer under the
// block command, then a program command with its arguments. It can report a failed page.
#pragma once

#include <cstdint>

#include "loader_model.h"

namespace plcsim {

class Loader1kSim final : public LoaderModel {
public:
    // `presentStatus` is what the command register reads after power-up: 2000-2099 or 61011.
    Loader1kSim(const LoaderEnvironment& environment, std::uint16_t presentStatus)
        : m_env(environment), m_presentStatus(presentStatus) {}

    // What the command register reads while the user program runs: neither a loader-present
    // value nor a loader status, so a download that finds it asks for a power cycle.
    static constexpr std::uint16_t kProgramRunningStatus = 1234;

    RegisterSpan registers() const override;
    void powerUp(RegisterMap& map, bool runningProgram) override;
    void written(RegisterMap& map, RegisterSpan span) override;
    void aboutToRead(RegisterSpan span) override;
    void showStatus(RegisterMap& map) const override;
    // After the run command the program keeps answering at station 255.
    bool answers() const override { return true; }
    bool changesFlash(RegisterSpan span, std::span<const std::uint16_t> values) const override;

private:
    enum class State {
        RunningProgram,
        Present,    // just powered up
        BlockMode,  // taking blocks into the page buffer
        Busy,       // programming a page; then m_afterBusy
        Ready,      // page programmed
        PageFailed,
    };

    void takeBlock(RegisterMap& map, RegisterSpan inPageBuffer);
    void command(const RegisterMap& map, std::uint16_t value);
    // The outcome of a program-page command: Ready or PageFailed.
    State programPage(const RegisterMap& map);

    LoaderEnvironment m_env;
    std::uint16_t m_presentStatus;
    State m_state = State::Present;
    State m_afterBusy = State::Ready;
    unsigned m_busyReadsLeft = 0;
};

}  // namespace plcsim
