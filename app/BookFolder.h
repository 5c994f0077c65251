#pragma once
// What of the disk a book may reach. A book is a file from anywhere, opened by a
// double-click, so its links and pictures stay in its own world: files in the book's
// folder or below it, never a program, and mail addresses without orders for the mail
// program.

#include <filesystem>
#include <optional>
#include <string>

namespace qv {

// The file a link or picture name stands for, when it is an existing regular file in
// the folder of `bookFile` or below it. The name may be relative (to that folder) or
// absolute; ".." and symbolic links are resolved before the folders are compared, so
// neither can lead out.
std::optional<std::filesystem::path> FileInBookFolder(const std::string& bookFile,
                                                      const std::string& name);

// Whether the desktop may be asked to open the file: not a program, script or desktop
// launcher, whether by its executable permission, its extension or its first bytes. The
// desktop would run such a file rather than show it.
bool MayOpenOnDesktop(const std::filesystem::path& file);

// A "mailto:" address with only the address and its subject: other fields such as
// attach=, body= or cc= are dropped, as a link should not be able to make the mail
// program attach the reader's files or write the mail.
std::string MailtoWithSubjectOnly(const std::string& url);

} // namespace qv
