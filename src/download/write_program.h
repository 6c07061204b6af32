// The write-program command up to the moment the link opens: reload and check the file, fill the
// parameter block, translate, refuse what must not be burnt, then hand the image to the link.
#pragma once

#include <string>

#include "codegen/code_image.h"
#include "codegen/translation_report.h"
#include "download/plc_link.h"
#include "plc/parameter_block.h"
#include "progfile/messages.h"
#include "progfile/program_buffer.h"

namespace download {

// The program's single instances that a write command works on.
struct ProgramSession {
    progfile::ProgramBuffer programBuffer;
    plc::PlcParameterBlock parameterBlock;
    codegen::CodeImage codeImage;
};

struct WriteInputs {
    std::string path;  // the path field
    plc::ListPositions positions;
    std::string portName;
};

enum class WriteResult : std::uint8_t {
    Started,      // the link is open and the download runs (or the user declined the prompt)
    Busy,
    NoFile,
    FileRefused,  // unreadable, SFC, broken, or not translatable
    Unsupported,  // instructions without a translation
    LinkFailed,   // the port would not open
};

// Each refusal shows its message box and keeps what the steps before it did (the reloaded buffer, the
// listing, the information line). `report`, when given, receives the translation's reasons.
WriteResult OnWriteProgram(ProgramSession& session, PlcLink& link, const WriteInputs& inputs,
                           progfile::ProgramMessages& fileMessages, LinkView& view,
                           codegen::TranslationReport* report = nullptr);

}  // namespace download
