// What the settings need to ask the operating system, behind plain functions: posix_paths.cpp answers on
// Linux, and a build for another system replaces that one file. Folders end with their separator.
#pragma once

#include <string>

namespace host {

// The folder that holds the running executable; empty when the system does not say.
std::string executableFolder();

// Whether this process may create files in `folder`.
bool folderIsWritable(const std::string& folder);

// Whether this process's user owns `folder`.
bool folderIsOwnedByUser(const std::string& folder);

// Whether `folder` is where the system keeps installed programs (/usr, /usr/local, /opt): what is there
// is shared by every user, whoever may write to it.
bool isSystemFolder(const std::string& folder);

// The user's own configuration folder (it may not exist yet); empty when the user has none.
std::string userConfigFolder();

// Renames `from` to `to` unless something is at `to` already, in one step: a file another program puts
// there meanwhile is never replaced. False when nothing was renamed.
bool renameWithoutReplacing(const std::string& from, const std::string& to);

}  // namespace host
