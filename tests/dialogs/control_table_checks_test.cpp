// The checks every control table states beside itself, each shown catching the fault it is there for.
// They run as this file compiles, in every build, with or without a window; including the tables here
// also makes the tables' own checks hold where no window is built.
#include <array>
#include <cstddef>

#include "dialogs/control_table.h"
#include "dialogs/list_controls.h"
#include "dialogs/query_control_table.h"

namespace {

using dialogs::ControlRow;
using dialogs::kPlainText;
using K = dialogs::ControlKind;
namespace check = dialogs::detail;

constexpr int kWidth = 60;
constexpr int kHeight = 40;

// A caption with its edit a little higher in the same row, and a drop-down list below whose
// dropped-down height reaches past the bottom: a table that meets every check.
// clang-format off
constexpr std::array kSound = {
    ControlRow{kPlainText, K::Label,    "a",  0,  2, 20,   8},
    ControlRow{10,         K::Edit,     "",  20,  0, 40,  13},
    ControlRow{11,         K::DropList, "",   0, 20, 40, 100},
};
// clang-format on

consteval auto with(std::size_t index, ControlRow row) {
    auto rows = kSound;
    rows[index] = row;
    return rows;
}

consteval bool meetsEveryCheck(const std::array<ControlRow, kSound.size()>& rows) {
    return check::idsAreUnique(rows) && check::plainPlacesAreUnique(rows) &&
           check::everyControlFits(rows, kWidth, kHeight) && check::onlyCaptionsGoWithoutId(rows) &&
           check::focusFollowsReadingOrder(rows);
}

static_assert(meetsEveryCheck(kSound));
// Captions share the id that says "none"; frames go without one too.
static_assert(meetsEveryCheck(with(1, {kPlainText, K::Label, "b", 30, 2, 20, 8})));
static_assert(meetsEveryCheck(with(1, {kPlainText, K::GroupBox, "b", 30, 0, 30, 20})));

// Two controls with one id.
static_assert(!check::idsAreUnique(with(2, {10, K::DropList, "", 0, 20, 40, 100})));
// Two captions at one place would get one name.
static_assert(!check::plainPlacesAreUnique(with(1, {kPlainText, K::Label, "b", 0, 2, 20, 8})));
// Past the right edge, past the bottom, and a height a list does not have when closed.
static_assert(!check::everyControlFits(with(1, {10, K::Edit, "", 21, 0, 40, 13}), kWidth, kHeight));
static_assert(!check::everyControlFits(with(2, {11, K::DropList, "", 0, 28, 40, 100}), kWidth, kHeight));
static_assert(!check::everyControlFits(with(2, {11, K::Edit, "", 0, 20, 40, 100}), kWidth, kHeight));
static_assert(!check::everyControlFits(with(1, {10, K::Edit, "", 20, 0, 0, 13}), kWidth, kHeight));
// An edit without an id is a control nothing can reach.
static_assert(!check::onlyCaptionsGoWithoutId(with(1, {kPlainText, K::Edit, "", 20, 0, 40, 13})));
// Tab would go up a row, or leftwards along one (tops two units apart stand in one row).
static_assert(!check::focusFollowsReadingOrder(with(2, {11, K::DropList, "", 0, 0, 10, 100})));
static_assert(!check::focusFollowsReadingOrder(with(2, {11, K::DropList, "", 0, 2, 10, 100})));
static_assert(check::focusFollowsReadingOrder(with(2, {11, K::DropList, "", 0, 3, 10, 100})));

}  // namespace
