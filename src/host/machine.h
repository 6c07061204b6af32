// Who and where: the machine's name, the user the program runs as, and the local time, for the lines
// a production line's log keeps and the trace's time stamps.
#pragma once

#include <ctime>
#include <string>

namespace host {

// Empty when the system does not say.
std::string hostName();
// The user's login name; their number when the system knows no name for it.
std::string userName();
// `time` in the local time zone (tm_gmtoff is not portable: zoneOffset says it).
std::tm localTime(std::time_t time);
// The local zone's offset from UTC at `time`, as ISO 8601 writes it: +08:00.
std::string zoneOffset(std::time_t time);

}  // namespace host
