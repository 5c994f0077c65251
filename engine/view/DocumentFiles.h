#pragma once
// Reading documents from disk and reading refresh directives, for the viewer control and
// the frame viewer alike.

#include <string>

namespace qv {

// The whole file as bytes; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// The file as bytes, when it is a regular file of at most 256 MB; false otherwise.
bool ReadDocumentFile(const std::string& path, std::string& text);

// The delay and address of a refresh directive's content ("5; url=next.htm"). The delay
// is -1 when the text before the first ";" is not a number, and 0 counts as 1; the
// address is empty without "url=".
void ParseRefresh(const std::string& content, int& delay, std::string& url);

} // namespace qv
