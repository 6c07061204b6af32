// The PLC models: one row per entry of the main window's model list, in list order. A selection
// travels to the PLC and to the settings file as its position in the list, so the order here is part
// of the format. Every rule that depends on the model reads its row; nothing else asks which
// position a model has.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace plc {

// The loader a PLC starts after a power cycle, named by the pages it programs; its registers and
// commands are in download/loader_4k.h and download/loader_1k.h.
enum class Loader : std::uint8_t { Page4k, Page1k };

// How the PLC's devices lie in the Modbus address spaces; the address tools hold each profile's
// figures in this order.
enum class AddressProfile : std::uint8_t { Mz5Series, VqtSeries };
inline constexpr std::size_t kAddressProfileCount = 2;

struct PlcModel {
    std::string_view listText;  // the model list's entry
    std::uint32_t modelCode;    // the first word of the parameter block's header
    Loader loader;
    bool highSpeedOutputs;  // without them both output lists are held at "不使用"
    AddressProfile addressProfile;
    std::string_view simulatorProtocol;  // what plcsim's --protocol takes to play this model's loader
};

// clang-format off
inline constexpr std::array<PlcModel, 2> kPlcModels = {{
    // list text                      model code  loader          high-speed outputs  address profile              plcsim
    {"MZ5系列通用PLC",                0x41,       Loader::Page4k, false,              AddressProfile::Mz5Series,  "4k"},
    {"VQT一体机/ZDK通用PLC系列",      0x81,       Loader::Page1k, true,               AddressProfile::VqtSeries,  "1k"},
}};
// clang-format on

// The row at `position` of the model list; null for a position the list does not have (no model
// chosen, or a settings file that named none).
constexpr const PlcModel* modelAt(int position) {
    if (position < 0 || position >= static_cast<int>(kPlcModels.size())) return nullptr;
    return &kPlcModels[static_cast<std::size_t>(position)];
}

// Where something must be decided although no model is chosen, a position without a row has always
// counted as the second series: the parameter block carries its code, the output lists stay open,
// and the run command and the simulated PLC speak its loader. No download starts without a row.
inline constexpr std::size_t kUnchosenModelRow = 1;
constexpr const PlcModel& modelOrUnchosen(int position) {
    const PlcModel* row = modelAt(position);
    return row != nullptr ? *row : kPlcModels[kUnchosenModelRow];
}

namespace detail {
constexpr bool modelRowsAreSound() {
    for (std::size_t i = 0; i < kPlcModels.size(); ++i) {
        const PlcModel& row = kPlcModels[i];
        if (row.listText.empty() || static_cast<std::size_t>(row.addressProfile) >= kAddressProfileCount) return false;
        // The simulator plays a loader, so two rows with one loader start it alike.
        for (std::size_t j = 0; j < i; ++j)
            if (kPlcModels[j].loader == row.loader && kPlcModels[j].simulatorProtocol != row.simulatorProtocol)
                return false;
    }
    return true;
}
}  // namespace detail
static_assert(detail::modelRowsAreSound());

}  // namespace plc
