// A window of the control tables as Windows' own in-memory dialog template (DLGTEMPLATEEX): the
// caption, the font, the frame and one item per row, in the table's dialog units, so that Windows scales
// them from the dialog font exactly as it scales a template from a resource file. Building the bytes
// asks Windows for nothing, so a test reads them back anywhere the build runs.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "dialogs/control_table.h"

namespace winapp {

// What a template says about its window beyond its controls.
struct TemplateHead {
    std::string_view caption;   // UTF-8
    std::string_view typeface;  // UTF-8: the family chosen to stand in for the table's font
    int points;
    int width, height;  // the client area, in dialog units
};

// The window classes and styles of one row, as the template's item states them.
struct ItemShape {
    std::wstring_view windowClass;
    std::uint32_t style;
    std::uint32_t exStyle;
};
ItemShape itemShape(dialogs::ControlKind kind);

// The window's own styles: caption with a close box, a fixed frame, the template's font, centred.
std::uint32_t dialogStyle();

// The template's bytes, ready for DialogBoxIndirectParamW and CreateDialogIndirectParamW; they stay
// valid as long as the vector lives and is left alone (Windows reads them as 32-bit-aligned).
std::vector<std::uint8_t> buildDialogTemplate(const TemplateHead& head, std::span<const dialogs::ControlRow> rows);

}  // namespace winapp
