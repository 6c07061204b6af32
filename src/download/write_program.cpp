/*
 * Runs the write-program command up to the link opening: it refuses while a link is open or no
 * path is given, reloads and checks the file, shows its listing and size, fills the parameter
 * block, then translates into the session's code image. An image with nothing translated, or with
 * unsupported instructions, is refused. Otherwise its bytes go to the link. Each step writes into
 * the shared ProgramSession, so later steps read what earlier ones left.
 */
#include "download/write_program.h"

#include <cstdio>

#include "codegen/messages.h"
#include "codegen/translate.h"
#include "download/messages.h"
#include "progfile/program_check.h"

namespace download {

WriteResult OnWriteProgram(ProgramSession& session, PlcLink& link, const WriteInputs& inputs,
                           progfile::ProgramMessages& fileMessages, LinkView& view,
                           codegen::TranslationReport* report) {
    // An open link returns here before anything in the session is touched.
    if (link.linkOpen()) {
        view.showMessage(text::kBusy);
        return WriteResult::Busy;
    }
    if (inputs.path.empty()) {
        view.showMessage(text::kNoFile);
        return WriteResult::NoFile;
    }
    // Read afresh: the file may have changed on disk since it was opened.
    if (!progfile::loadProgramFile(session.programBuffer, inputs.path, fileMessages)) {
        view.showMessage(text::kOpenFailed);
        return WriteResult::FileRefused;
    }
    const std::string listing = progfile::checkAndListProgram(session.programBuffer, fileMessages);
    if (listing.empty()) {
        view.showMessage(text::kOpenFailed);
        return WriteResult::FileRefused;
    }
    view.showListing(listing);
    char sizeText[64];
    std::snprintf(sizeText, sizeof sizeText, std::string(text::kFileSize).c_str(), session.programBuffer.fileSize);
    view.setInfoLine(sizeText);

    session.parameterBlock = plc::fillParameterBlock(inputs.positions);
    codegen::TranslationReport ownReport;
    // Without a caller's report, the translation's reasons go to a local one that ends with this
    // call.
    codegen::TranslationReport& translation = report != nullptr ? *report : ownReport;
    const std::int32_t count =
        codegen::translateProgram(session.programBuffer, session.parameterBlock, session.codeImage, &translation);
    const std::string refusal = codegen::translationMessage(codegen::TranslationUse::Download, translation.refusal,
                                                            session.codeImage.unsupportedCount);
    if (count == 0) {
        view.showMessage(refusal);
        return WriteResult::FileRefused;
    }
    if (session.codeImage.unsupportedCount > 0) {
        view.showMessage(refusal);
        return WriteResult::Unsupported;
    }

    link.startDownload(codegen::imageBytes(session.codeImage), inputs.positions.model, inputs.portName);
    // Whether the port opened is read back from the link afterwards, not from startDownload.
    return link.linkOpen() ? WriteResult::Started : WriteResult::LinkFailed;
}

}  // namespace download
