#pragma once
// URL and path helpers for BASE, style sheet url(...) values and the viewer controls.

#include <string>
#include <string_view>

namespace qv {

// Everything up to and including the last '/' after the scheme's "//", with any query
// cut; a URL without such a '/' gets one appended.
std::string GetBase(std::string_view url);

// True when a "://" comes before the first '/' (ignoring any query), or the URL is a
// mail address.
bool IsFullUrl(std::string_view url);

struct TUrlParts {
    std::string Scheme; // lower-cased
    std::string User;
    std::string Password;
    std::string Host;
    std::string Port;
    std::string Path;
};
TUrlParts ParseUrl(std::string_view url);

// Resolves a relative reference against a base URL, folding "/../" and "/./".
std::string Combine(std::string_view base, std::string_view relative);

// A file URL as a DOS path: %hh escapes decoded, the "file:" prefix removed, '|' made ':'
// and '/' made '\' ("file:///C|/dir/a%20b.htm" gives "C:\dir\a b.htm").
std::string HtmlToDos(std::string_view url);

// As HtmlToDos, trimmed; a rooted path without drive or server gets the root folder
// in front.
std::string HtmlServerToDos(std::string_view path, std::string_view root);

std::string TrimAscii(std::string_view s);
std::string LowerAscii(std::string_view s);
// The value of a hexadecimal digit, either case; -1 for any other character.
int HexDigitValue(char c);

} // namespace qv
