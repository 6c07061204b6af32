// The language the user's system is set to, as the system states it: what a window consults to choose
// which of its documents to show (the user guide in Chinese or in English). posix/user_language.cpp and
// win32/user_language.cpp answer.
#pragma once

#include <string>

namespace host {

// The user's language as the system states it, unchanged: on POSIX the first of LANGUAGE (its first
// entry: it lists languages in the order the user wishes for them), LC_ALL, LC_MESSAGES and LANG that is
// set and not empty ("zh_CN.UTF-8", "en", "C"); on Windows the user's display language as a tag
// ("zh-CN", "en-US"). Empty when the system states none.
std::string userLanguage();

}  // namespace host
