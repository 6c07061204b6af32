// What plcburn's serial commands share: their options, the simulated PLC, the event loop that
// drives the exchange, and the exit status of its outcome.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "cli/exchange.h"
#include "cli/serial_options.h"
#include "cli/terminal_view.h"
#include "session/session.h"
#include "session/settings_store.h"

namespace cli {

// The word --json gives a command that ended before any exchange, by its exit status.
std::string_view statusName(int status);

// Sets up an Exchange per port (its selections from `store`, the model from --model, the simulator if
// asked), lets `start` begin an exchange on each, and runs the one event loop until every exchange has
// ended or a signal stops them. Progress and the system's texts go to `err`, summaries to stdout.
// Returns 0 only when every PLC succeeded.
int runSerialCommand(const SerialOptions& options, session::SettingsStore& store, std::FILE* err,
                     const std::function<int(session::Session& session)>& start);

}  // namespace cli
