/*
 * Reads document files from disk and parses the content of a refresh directive. ReadDocumentFile
 * checks that the path is a regular file within the size limit before ReadWholeFile reads it as
 * raw bytes. ParseRefresh splits the content at its first ";" into a delay and an address.
 */
#include "engine/view/DocumentFiles.h"

#include "platform/TextCompare.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

namespace qv {

namespace {

// Documents larger than this are not read.
constexpr std::uintmax_t MaxDocumentBytes = 256u << 20;

} // namespace

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ReadDocumentFile(const std::string& path, std::string& text) {
    std::error_code ec;
    // When either filesystem query fails, `is_regular_file` reports false and `file_size` reports
    // the largest uintmax_t, so an unreadable path returns false.
    if (!std::filesystem::is_regular_file(path, ec) ||
        std::filesystem::file_size(path, ec) > MaxDocumentBytes) {
        return false;
    }
    text = ReadWholeFile(path);
    return true;
}

void ParseRefresh(const std::string& content, int& delay, std::string& url) {
    const std::size_t semi = content.find(';');
    // Without a ";" the whole content is taken as the number.
    std::string number = content.substr(0, semi);
    const auto notSpace = [](unsigned char c) { return c > ' '; };
    number.erase(number.begin(), std::find_if(number.begin(), number.end(), notSpace));
    number.erase(std::find_if(number.rbegin(), number.rend(), notSpace).base(), number.end());
    int value = -1;
    const char* end = number.data() + number.size();
    const auto [ptr, ec] = std::from_chars(number.data(), end, value);
    // The number must fill the whole trimmed text: "5" gives 5, while "5x" or "" gives -1.
    delay = (ec == std::errc() && ptr == end && !number.empty()) ? value : -1;
    if (delay == 0) {
        delay = 1; // an instant refresh would never let the page be seen
    }
    url.clear();
    // For "5; url=next.htm" the match is at index 3, and the url is "next.htm".
    for (std::size_t i = 0; i + 4 <= content.size(); ++i) {
        if (SameTextAscii(std::string_view(content).substr(i, 4), "url=")) {
            url = content.substr(i + 4);
            break;
        }
    }
}

} // namespace qv
