#include "tools/qvpack/import/ImportFolder.h"

#include "tools/qvpack/CommandError.h"
#include "tools/qvpack/FileUtil.h"
#include "tools/qvpack/SpecialEntries.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace fs = std::filesystem;

namespace qv::pack {

std::optional<std::string> SafeRelativeName(std::string_view name) {
    std::string text(name);
    std::replace(text.begin(), text.end(), '\\', '/');
    if (text.empty() || text.front() == '/' ||
        (text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':')) {
        return std::nullopt;
    }
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t slash = text.find('/', start);
        if (slash == std::string::npos) {
            slash = text.size();
        }
        const std::string part = text.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (parts.empty()) {
                return std::nullopt;
            }
            parts.pop_back();
            continue;
        }
        if (std::any_of(part.begin(), part.end(),
                        [](unsigned char c) { return c < 0x20 || c == 0x7F; })) {
            return std::nullopt;
        }
        parts.push_back(part);
    }
    if (parts.empty()) {
        return std::nullopt;
    }
    std::string out;
    for (const auto& p : parts) {
        out += (out.empty() ? "" : "/") + p;
    }
    return out;
}

bool IsExternalAddress(std::string_view reference) {
    std::string lower(reference.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const std::string_view prefix :
         {"http://", "https://", "ftp://", "nntp://", "www.", "mailto:"}) {
        if (lower.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

TImportFolder::TImportFolder(fs::path root) : root_(std::move(root)) {
    std::error_code ec;
    if (fs::exists(root_, ec)) {
        if (!fs::is_directory(root_, ec)) {
            BadInput(root_.string() + " exists and is not a folder");
        }
        if (!fs::is_empty(root_, ec)) {
            BadInput(root_.string() + " is not empty; import into a new folder");
        }
    }
    fs::create_directories(root_, ec);
    if (ec) {
        BadInput("cannot create " + root_.string() + ": " + ec.message());
    }
}

std::string TImportFolder::EntryFor(const std::string& relative) const {
    if (!SpecialEntryForFile(relative)) {
        return relative;
    }
    const std::size_t dot = relative.rfind('.');
    return dot == std::string::npos ? relative + "-topic"
                                    : relative.substr(0, dot) + "-topic" + relative.substr(dot);
}

fs::path TImportFolder::Prepare(const std::string& relative) {
    const std::string entry = EntryFor(relative);
    if (entry != relative) {
        renamed_.push_back(relative + " -> " + entry);
    }
    const fs::path path = root_ / fs::path(entry);
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
        BadInput("cannot create " + path.parent_path().string() + ": " + ec.message());
    }
    ++files_;
    return path;
}

void TImportFolder::Write(const std::string& relative, std::string_view bytes) {
    WriteWholeFile(Prepare(relative), bytes);
}

void TImportFolder::Copy(const std::string& relative, const fs::path& from) {
    const fs::path to = Prepare(relative);
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        BadInput("cannot copy " + from.string() + " to " + to.string() + ": " + ec.message());
    }
}

void TImportFolder::WriteSourceFile(const std::string& name, std::string_view text) {
    WriteWholeFile(root_ / name, text);
}

std::uint32_t ParseLcid(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc() && end != text.data() ? value : 0;
}

int CharsetForLcid(std::uint32_t lcid) {
    const std::uint32_t primary = lcid & 0x3FF;
    switch (primary) {
    case 0x19:
    case 0x22:
    case 0x02:
    case 0x23:
    case 0x2F:
        return 204; // Cyrillic
    case 0x08:
        return 161; // Greek
    case 0x1F:
        return 162; // Turkish
    case 0x0D:
        return 177; // Hebrew
    case 0x01:
        return 178; // Arabic
    case 0x25:
    case 0x26:
    case 0x27:
        return 186; // Baltic
    case 0x05:
    case 0x15:
    case 0x1B:
    case 0x0E:
    case 0x24:
    case 0x18:
    case 0x1C:
    case 0x1A:
        return 238; // Central European
    case 0x11:
        return 128; // Japanese
    case 0x12:
        return 129; // Korean
    case 0x04:
        return ((lcid & 0xFFFF) == 0x0804 || (lcid & 0xFFFF) == 0x1004) ? 134 : 136;
    case 0x1E:
        return 222; // Thai
    case 0x2A:
        return 163; // Vietnamese
    default:
        return -1;
    }
}

int CodePageForLcid(std::uint32_t lcid) {
    switch (CharsetForLcid(lcid)) {
    case 204:
        return 1251;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 238:
        return 1250;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 222:
        return 874;
    case 163:
        return 1258;
    default:
        return 0;
    }
}

std::string ImportConfigText(const TImportSettings& s) {
    // Values are single lines: a line end in a title would start a key of its own.
    const auto oneLine = [](std::string text) {
        std::replace_if(
            text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        return text;
    };
    std::string text = "TITLE=" + oneLine(s.Title.empty() ? "Help" : s.Title) + "\r\n";
    if (!s.DefaultTopic.empty()) {
        text += "CONTENTS=" + oneLine(s.DefaultTopic) + "\r\n";
    }
    if ((s.Lcid & 0xFFFF) != 0) {
        text += "LCID=" + std::to_string(s.Lcid & 0xFFFF) + "\r\n";
    }
    if (const int charset = CharsetForLcid(s.Lcid); charset >= 0) {
        text += "CHARSET=" + std::to_string(charset) + "\r\n";
    }
    if (s.Maximized) {
        text += "WINDOWMAXIMIZED=1\r\n";
    }
    text += "ENABLESELECT=1\r\n";
    text += s.HasIndex ? "SHOWINDEX=1\r\n" : "SHOWINDEX=0\r\n";
    return text + "SHOWSEARCH=1\r\n";
}

} // namespace qv::pack
