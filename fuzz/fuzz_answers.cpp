// Whatever comes back over the line: the request queue and the download and run sequences fed
// arbitrary answers (any number of registers, any values), lost answers, lost ports, stops and new
// commands in any order. Nothing may crash, read outside the image or the queue, or break the
// promises the front ends rely on: one ending per exchange, the link closed exactly when nothing
// runs, blocks only inside the page buffer, and success only with the whole image confirmed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "download/block_checksum.h"
#include "download/link_view.h"
#include "download/loader_1k.h"
#include "download/loader_4k.h"
#include "download/modbus_frames.h"
#include "download/modbus_lib.h"
#include "download/plc_link.h"
#include "download/queued_modbus_lib.h"
#include "fuzz_support.h"

namespace {

using namespace download;

using fuzz::Input;
using fuzz::require;

// Our ModbusLib without a line: the queue the serial adapter uses, with the fuzzer as the PLC.
class LoopbackModbus : public QueuedModbusLib {
public:
    bool portOpens = true;
    bool open = false;

    RequestQueue& queue() { return m_queue; }

    bool ModbusInit(ModbusNotifySink*, const std::string&, const SerialFraming&, int) override {
        m_queue.clear();
        open = portOpens;
        return portOpens;
    }
    host::PortOpenError ModbusOpenError() const override {
        return {host::PortOpenError::Kind::Missing, {}, std::nullopt, std::nullopt};
    }
    void ModbusSetProperty(const LinkTiming&) override {}
    void ModbusClose() override {
        open = false;
        m_queue.clear();
    }
    void ModbusAddReadRegCmd(std::uint8_t station, std::uint16_t first, std::uint16_t count) override {
        require(station == kStation && count >= 1 && count <= 8);
        QueuedModbusLib::ModbusAddReadRegCmd(station, first, count);
    }
    void ModbusAddWriteRegCmd(std::uint8_t station, std::uint16_t first, std::uint16_t count,
                              const std::uint16_t* values) override {
        require(station == kStation && count >= 1 && count <= 5);
        QueuedModbusLib::ModbusAddWriteRegCmd(station, first, count, values);
    }
    // A block goes into its protocol's page buffer and reads back that protocol's checksum register.
    void ModbusAddReadWriteRegCmd(std::uint8_t station, std::uint16_t readStart, std::uint16_t readCount,
                                  std::uint16_t writeStart, std::uint16_t writeCount,
                                  const std::uint16_t* values) override {
        require(station == kStation);
        const std::uint32_t end = std::uint32_t{writeStart} + writeCount;
        if (readStart == loader4k::kRegChecksum) {
            require(writeStart >= loader4k::kRegPageBuffer &&
                    end <= loader4k::kRegPageBuffer + loader4k::kPageSize / 2);
            require(writeCount == loader4k::kLongBlock / 2 || writeCount == loader4k::kShortBlock / 2);
        } else {
            require(readStart == loader1k::kRegChecksum);
            require(writeStart >= loader1k::kRegPageBuffer &&
                    end <= loader1k::kRegPageBuffer + loader1k::kPageSize / 2);
            require(writeCount == loader1k::kBlockLength / 2);
        }
        QueuedModbusLib::ModbusAddReadWriteRegCmd(station, readStart, readCount, writeStart, writeCount, values);
    }
};

class CountingView : public LinkView {
public:
    bool acceptPrompt = true;
    std::vector<LinkOutcome> outcomes;

    void setInfoLine(std::string_view) override {}
    void showProgress(int percent) override { require(percent >= 0 && percent <= 100); }
    void hideProgress() override {}
    void setCommandButtonsEnabled(bool) override {}
    void show(const common::Message&) override {}
    bool confirmPowerCycle(std::string_view) override { return acceptPrompt; }
    void downloadProgress(std::uint32_t sent, std::uint32_t total, std::uint32_t) override { require(sent <= total); }
    void exchangeEnded(const ExchangeEnd& ending) override { outcomes.push_back(ending.outcome); }
};

// Values a loader shows, so that the fuzzer reaches deep states without guessing them.
// clang-format off
constexpr std::array<std::uint16_t, 12> kTelling{
    0, loader4k::kStatusReady, loader4k::kCmdTransfer, loader4k::kIdentityPresent, loader1k::kCmdBlock,
    loader1k::kStatusReady, loader1k::kStatusPageFailed, 2001, loader4k::kMarkChecksum, loader1k::kMarkLoaderSearch,
    1234, 1};
// clang-format on

// The answer to `request`: each register either a telling value, a raw word, or (for the checksum
// register of a block) the block's true checksum. The count is the fuzzer's too: short and long
// answers both happen on a real line.
std::vector<std::uint16_t> answerTo(const ModbusRequest& request, Input& in) {
    const std::uint8_t shape = in.byte();
    std::size_t count = request.readCount;
    if (shape & 0x80) count = in.byte() % 10;
    std::vector<std::uint16_t> values;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t pick = in.byte();
        if (i == 0 && request.kind == ModbusRequest::Kind::ReadWrite && (shape & 1)) {
            std::vector<std::uint8_t> bytes;
            for (std::uint16_t v : request.values) {
                bytes.push_back(static_cast<std::uint8_t>(v));
                bytes.push_back(static_cast<std::uint8_t>(v >> 8));
            }
            values.push_back(blockChecksum(bytes.data(), bytes.size()));
        } else if (pick < 200) {
            values.push_back(kTelling[pick % kTelling.size()]);
        } else {
            values.push_back(in.word());
        }
    }
    return values;
}

// A loader that follows the commands it is given, so that the fuzzer can walk a download to its end:
// the status shows the mode the last command put it in (or what it shows after power-up, once it
// has been restarted), and a block's answer carries the block's checksum.
class FollowingLoader {
public:
    void restart() { m_command.clear(); }
    std::vector<std::uint16_t> answer(const ModbusRequest& request) {
        if (request.kind != ModbusRequest::Kind::Read)
            for (std::size_t i = 0; i < request.values.size(); ++i)
                m_command[static_cast<std::uint16_t>(request.writeStart + i)] = request.values[i];
        std::vector<std::uint16_t> values;
        for (std::uint16_t i = 0; i < request.readCount; ++i) {
            const auto reg = static_cast<std::uint16_t>(request.readStart + i);
            if (reg == loader4k::kRegChecksum || reg == loader1k::kRegChecksum)
                values.push_back(request.kind == ModbusRequest::Kind::ReadWrite ? checksumOf(request.values) : 0);
            else
                values.push_back(status(reg));
        }
        return values;
    }

private:
    static std::uint16_t checksumOf(const std::vector<std::uint16_t>& words) {
        std::vector<std::uint8_t> bytes;
        for (std::uint16_t v : words) {
            bytes.push_back(static_cast<std::uint8_t>(v));
            bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        }
        return blockChecksum(bytes.data(), bytes.size());
    }
    std::uint16_t status(std::uint16_t reg) {
        switch (reg) {
            case loader4k::kRegCommand:
                return m_command[reg] == loader4k::kCmdTransfer ? loader4k::kCmdTransfer : loader4k::kStatusReady;
            case loader4k::kRegIdentity: return loader4k::kIdentityPresent;
            case loader1k::kRegCommand:
                if (m_command[reg] == loader1k::kCmdBlock) return loader1k::kCmdBlock;
                return m_command[reg] == loader1k::kCmdProgramPage ? loader1k::kStatusReady : 2001;
            default: return 0;
        }
    }
    std::map<std::uint16_t, std::uint16_t> m_command;
};

// What goes on the line for a request is a whole RTU frame: its own CRC checks out.
void checkFrame(const ModbusRequest& request) {
    const std::vector<std::uint8_t> frame = requestFrame(request);
    require(frame.size() >= 8 && frame.size() <= 256);
    require(blockChecksum(frame.data(), frame.size()) == 0);
    require(answerFrameLength(request) >= 7);  // the shortest: one register read
}

// Three pages of the larger protocol; a write command takes the first part of it. Made once for the
// process: a fresh image for every command was most of what each input freed.
constexpr std::size_t kLargestImage = 3 * loader4k::kPageSize;
std::span<const std::uint8_t> imageOf(std::size_t size) {
    static const std::vector<std::uint8_t> image = [] {
        std::vector<std::uint8_t> bytes(kLargestImage);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + (i >> 9));
        return bytes;
    }();
    return std::span(image).first(size);
}

}  // namespace

// Every input frees tens of kilobytes (the link's copy of the image and its words, the queue's requests,
// each frame), and AddressSanitizer keeps freed memory aside to catch a late use: 256 MB by default,
// spread over its size classes, so the fuzzer's memory climbed from 39 MB to half a gigabyte though
// nothing of ours outlives an input (libFuzzer purges it only past half of -rss_limit_mb, 1 GB by
// default). 32 MB still holds everything one input frees, so a use after free inside an input is caught
// as before. ASAN_OPTIONS overrides this.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=32"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in({data, size});
    LoopbackModbus modbus;
    CountingView view;
    PlcLink link(modbus, view);
    FollowingLoader loader;
    std::size_t started = 0;

    for (int steps = 0; !in.empty() && steps < 5000; ++steps) {
        const std::uint8_t op = in.byte();
        const std::size_t endingsBefore = view.outcomes.size();
        switch (op % 9) {
            // A new write command.
            case 0: {
                const plc::Loader protocol = in.byte() % 2 == 0 ? plc::Loader::Page4k : plc::Loader::Page1k;
                const std::size_t imageSize = in.word() % (kLargestImage + 1);
                modbus.portOpens = (in.byte() & 7) != 0;
                view.acceptPrompt = (in.byte() & 7) != 0;
                const bool wasOpen = link.linkOpen();
                // The session refuses a write while one runs before the link is asked.
                if (wasOpen) break;
                const std::size_t endings = view.outcomes.size();
                link.startDownload(imageOf(imageSize), protocol, "COM1");
                if (link.linkOpen() || view.outcomes.size() > endings) ++started;
                break;
            }
            case 1: {  // a run command
                modbus.portOpens = (in.byte() & 7) != 0;
                const bool wasOpen = link.linkOpen();
                const std::size_t endings = view.outcomes.size();
                link.OnRunPlc(in.byte() % 2 == 0 ? plc::Loader::Page4k : plc::Loader::Page1k, "COM1");
                // A port that will not open ends the run at once, as it ends a write.
                if (!wasOpen && (link.linkOpen() || view.outcomes.size() > endings)) ++started;
                break;
            }
            case 2: link.OnStopOperation(); break;
            case 3:  // the port is gone
                if (modbus.open) {
                    modbus.open = false;
                    modbus.queue().clear();
                    link.OnModbusNotify(kModbusLinkLost);
                }
                break;
            case 4:  // a code no sequence acts on
                link.OnModbusNotify(in.byte() % 2 == 0 ? kModbusStarted : in.byte());
                break;
            case 8:  // the PLC is switched off and on
                loader.restart();
                break;
            case 5: {  // the request on the line goes unanswered
                if (!modbus.open) break;
                const ModbusRequest* request = modbus.queue().takeNext();
                if (request == nullptr) break;
                checkFrame(*request);
                const int code = modbus.queue().onNoAnswer();
                require(code == 0 || code == kModbusNoAnswer);
                if (code != 0) link.OnModbusNotify(code);
                break;
            }
            default: {  // the request on the line is answered: by the loader, or with anything at all
                if (!modbus.open) break;
                const ModbusRequest* request = modbus.queue().takeNext();
                if (request == nullptr) break;
                checkFrame(*request);
                require(modbus.queue().takeNext() == nullptr);  // one request on the line at a time
                const std::vector<std::uint16_t> values =
                    op % 9 == 7 ? loader.answer(*request) : answerTo(*request, in);
                const int code = modbus.queue().onAnswer(values);
                require(code == 0 || code == kModbusAnswer);
                if (code != 0) link.OnModbusNotify(code);
                break;
            }
        }

        // The link is open exactly while a sequence runs, and the port with it.
        require(link.linkOpen() == (link.state() != LinkState::Idle));
        require(!link.linkOpen() || modbus.open);
        require(link.sentOffset() <= link.imageSize());
        // Each exchange ends once, and only one that started.
        require(view.outcomes.size() <= started);
        require(view.outcomes.size() + (link.linkOpen() ? 1 : 0) == started);
        // The outcome the link keeps is the one it told, and none while a sequence runs.
        if (link.linkOpen() || view.outcomes.empty())
            require(!link.outcome());
        else
            require(link.outcome() == view.outcomes.back());
        // A download that has just succeeded has had the whole image confirmed.
        if (view.outcomes.size() > endingsBefore && view.outcomes.back() == LinkOutcome::Downloaded)
            require(link.sentOffset() == link.imageSize() && link.imageSize() > 0);
    }
    return 0;
}
