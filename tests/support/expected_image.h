// What a window must burn for a program, worked out by the core as the tests' own expectation: the
// program translated with the selections the window saved, padded to the model's whole pages. Both
// windows' download tests compare the simulated PLC's flash with it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "codegen/code_image.h"
#include "codegen/translate.h"
#include "download/loader_1k.h"
#include "download/loader_4k.h"
#include "download/plc_link.h"
#include "plc/models.h"
#include "settings/system_settings.h"

namespace wpgtest {

inline std::vector<std::uint8_t> imageFromSavedSelections(const std::filesystem::path& folder,
                                                          const std::vector<std::uint8_t>& file) {
    plc::ListPositions positions = settings::loadSettings(folder.string() + "/").positions;
    plc::applyModelRule(positions);
    progfile::ProgramBuffer program;
    program.assign(file.data(), file.size());
    auto image = std::make_unique<codegen::CodeImage>();
    EXPECT_GT(codegen::translateProgram(program, plc::fillParameterBlock(positions), *image), 0);
    std::vector<std::uint8_t> bytes = codegen::imageBytes(*image);
    const std::uint32_t page = plc::modelOrUnchosen(positions.model).loader == plc::Loader::Page4k
                                   ? download::loader4k::kPageSize
                                   : download::loader1k::kPageSize;
    bytes.resize(download::wholePages(static_cast<std::uint32_t>(bytes.size()), page), 0);
    return bytes;
}

}  // namespace wpgtest
