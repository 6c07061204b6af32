/*
 * Maps a host's port-open error to one English sentence for either the window or the command line.
 * Each Wording pairs the two texts for one reason; portFailureReason chooses a reason by the
 * error's kind and fills in the port plus any holder, group, permissions or system words.
 * Access-denied errors go through accessDenied, which picks by the remedy the host proposes and
 * falls back to the system's words when it proposes none.
 */
#include "session/port_failure.h"

#include "common/format.h"
#include "session/messages.h"

namespace session {

namespace {

// One reason in both audiences' words, which take the same values in the same order.
struct Wording {
    std::string_view window;
    std::string_view commandLine;

    // Any audience other than Window selects the command-line text.
    std::string_view of(ReasonAudience audience) const {
        return audience == ReasonAudience::Window ? window : commandLine;
    }
};

constexpr Wording kMissing{text::kWindowPortMissing, text::kCommandLinePortMissing};
constexpr Wording kNoPort{text::kWindowNoPort, text::kCommandLineNoPort};
constexpr Wording kInUse{text::kWindowPortInUse, text::kCommandLinePortInUse};
constexpr Wording kJoinGroup{text::kWindowJoinGroup, text::kCommandLineJoinGroup};
constexpr Wording kOwnerMayChangeMode{text::kWindowOwnerMayChangeMode, text::kCommandLineOwnerMayChangeMode};
constexpr Wording kAdministratorMustGrant{text::kWindowAdministratorMustGrant,
                                          text::kCommandLineAdministratorMustGrant};
constexpr Wording kAccessDenied{text::kWindowAccessDenied, text::kCommandLineAccessDenied};
constexpr Wording kNotSerial{text::kWindowNotSerial, text::kCommandLineNotSerial};
constexpr Wording kOtherFailure{text::kWindowOtherFailure, text::kCommandLineOtherFailure};
constexpr Wording kUnexplained{text::kWindowFailureUnexplained, text::kCommandLineFailureUnexplained};

// "minicom, pid 1234", "pid 1234", or the usual suspects when the system tells nothing.
std::string holderText(const std::optional<host::PortHolder>& holder) {
    // A pid of zero or below is treated like no holder, giving the generic list of likely
    // programs.
    if (!holder || holder->pid <= 0) return std::string(text::kUnknownHolder);
    const std::string pid = "pid " + std::to_string(holder->pid);
    return holder->program.empty() ? pid : holder->program + ", " + pid;
}

std::string accessDenied(std::string_view port, const host::PortOpenError& error, ReasonAudience audience) {
    // Without access details there is no remedy to choose, so the system's own words are shown.
    if (!error.access) return common::formatText(kAccessDenied.of(audience), port, error.systemWords);
    const host::PortAccess& access = *error.access;
    // The window's words leave out the command line's repeats (the port or group again, for a command).
    switch (access.remedy) {
        case host::PortAccess::Remedy::JoinGroup:
            // Both audiences receive the same arguments; the window text has fewer placeholders,
            // so its trailing arguments go unused.
            return common::formatText(kJoinGroup.of(audience), port, access.group, access.group);
        case host::PortAccess::Remedy::OwnerMayChangeMode:
            return common::formatText(kOwnerMayChangeMode.of(audience), port, access.permissions, port);
        case host::PortAccess::Remedy::AdministratorMustGrant:
            return common::formatText(kAdministratorMustGrant.of(audience), port, access.permissions, access.group,
                                      access.group);
    }
    // Reached only for a remedy value no case names; it is worded as a plain denial.
    return common::formatText(kAccessDenied.of(audience), port, error.systemWords);
}

}  // namespace

std::string portFailureReason(std::string_view port, const host::PortOpenError& error, ReasonAudience audience) {
    using Kind = host::PortOpenError::Kind;
    // An empty port takes precedence over the error's kind: the no-port text is returned whatever
    // the kind.
    if (port.empty()) return std::string(kNoPort.of(audience));
    switch (error.kind) {
        case Kind::Missing: return common::formatText(kMissing.of(audience), port);
        case Kind::AccessDenied: return accessDenied(port, error, audience);
        case Kind::InUse: return common::formatText(kInUse.of(audience), port, holderText(error.holder));
        case Kind::NotSerial: return common::formatText(kNotSerial.of(audience), port);
        // Other, and any kind value not listed, continues to the generic wording below.
        case Kind::Other: break;
    }
    // Without system words, the unexplained text names only the port.
    if (error.systemWords.empty()) return common::formatText(kUnexplained.of(audience), port);
    return common::formatText(kOtherFailure.of(audience), port, error.systemWords);
}

}  // namespace session
