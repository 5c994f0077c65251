/*
 * Holds one book's bookmark list in memory and in a tab-separated text file. Load fills the list
 * from the file, IndexOf finds a topic's entry, and Add and Remove change the list and then write
 * all of it back through Save. The newest bookmark sits first, and Load keeps the first line of
 * any topic, so the latest one wins. Flatten keeps every written field free of tabs and line ends,
 * so each bookmark stays on one line.
 */
#include "app/Bookmarks.h"

#include "app/ReaderFiles.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace qv {

namespace {

constexpr const char* kHeader = "qv-bookmarks 1";

// File format, one bookmark a line after the header line:
//   POSITION <TAB> TOPIC <TAB> TITLE
// POSITION is a decimal 32-bit number, TOPIC and TITLE UTF-8 without tabs or line ends.

std::string Flatten(std::string text) {
    for (char& c : text) {
        if (c == '\t' || c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    // Text longer than kMaxTextBytes is cut to that many bytes.
    if (text.size() > TBookmarks::kMaxTextBytes) {
        text.resize(TBookmarks::kMaxTextBytes);
    }
    return text;
}

std::string LowerTopicName(const std::string& topic) {
    // Only the part before "#" counts, lowered in ASCII, so "Intro.htm#top" and "intro.HTM" name
    // the same topic.
    std::string name = topic.substr(0, topic.find('#'));
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return name;
}

bool ParseLine(const std::string& line, TBookmark& mark) {
    const std::size_t tab1 = line.find('\t');
    const std::size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    // At most 10 digits may stand before the first tab, so the running value stays far below the
    // uint64 limit until the 32-bit check. A line that starts with a tab has no number and is
    // refused.
    if (tab2 == std::string::npos || tab1 == 0 || tab1 > 10) {
        return false;
    }
    std::uint64_t position = 0;
    for (std::size_t i = 0; i < tab1; ++i) {
        if (line[i] < '0' || line[i] > '9') {
            return false;
        }
        position = position * 10 + static_cast<std::uint64_t>(line[i] - '0');
    }
    if (position > 0xFFFFFFFFu) {
        return false;
    }
    mark.Position = static_cast<std::uint32_t>(position);
    mark.Topic = line.substr(tab1 + 1, tab2 - tab1 - 1);
    // The title runs to the end of the line; Flatten turns any further tab into a blank and
    // applies the length cap.
    mark.Title = Flatten(line.substr(tab2 + 1));
    return !mark.Topic.empty() && mark.Topic.size() <= TBookmarks::kMaxTextBytes;
}

} // namespace

std::filesystem::path BookmarkFile(const std::string& bookPath) {
    return ReaderFile(bookPath, "bookmarks");
}

void TBookmarks::Load() {
    items_.clear();
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file_, error);
    // A missing file makes file_size fail and leaves the list empty, and so does a file over
    // kMaxFileBytes.
    if (error || size > kMaxFileBytes) {
        return;
    }
    std::ifstream in(file_, std::ios::binary);
    std::string line;
    if (!std::getline(in, line) || line.rfind(kHeader, 0) != 0) {
        return;
    }
    while (items_.size() < kMaxBookmarks && std::getline(in, line)) {
        // A CR left by CR LF line ends is dropped before parsing.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        TBookmark mark;
        // A later line for a topic already listed is skipped.
        if (ParseLine(line, mark) && IndexOf(mark.Topic) < 0) {
            items_.push_back(std::move(mark));
        }
    }
}

int TBookmarks::IndexOf(const std::string& topic) const {
    const std::string name = LowerTopicName(topic);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (LowerTopicName(items_[i].Topic) == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool TBookmarks::Add(TBookmark mark) {
    mark.Topic = Flatten(mark.Topic);
    mark.Title = Flatten(mark.Title);
    if (mark.Topic.empty()) {
        return false;
    }
    // The topic's older entry is removed before the new one goes first. When the list grows past
    // kMaxBookmarks, entries are dropped from the end, where the oldest are.
    if (const int old = IndexOf(mark.Topic); old >= 0) {
        items_.erase(items_.begin() + old);
    }
    items_.insert(items_.begin(), std::move(mark));
    if (items_.size() > kMaxBookmarks) {
        items_.resize(kMaxBookmarks);
    }
    return Save();
}

bool TBookmarks::Remove(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size())) {
        return false;
    }
    items_.erase(items_.begin() + index);
    return Save();
}

bool TBookmarks::Save() const {
    std::ostringstream text;
    text << kHeader << '\n';
    for (const TBookmark& mark : items_) {
        text << mark.Position << '\t' << mark.Topic << '\t' << mark.Title << '\n';
    }
    return ReplaceReaderFile(file_, text.str());
}

} // namespace qv
