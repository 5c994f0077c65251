#pragma once
// Handing an address or a file to the desktop: the program the reader chose for it opens
// it (a browser for web addresses, a mail program for mail addresses).

#include <string>

namespace qv {

// Opens `target`: a URL ("http://", "mailto:", "www." taken as a web address) or a file
// path. False when the desktop could not open it.
bool ShellOpen(const std::string& target);

// Tests replace the desktop with a recorder; nullptr restores it.
using TShellOpener = bool (*)(const std::string& target);
void SetShellOpenerForTesting(TShellOpener opener);

} // namespace qv
