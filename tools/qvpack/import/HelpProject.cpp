/*
 * Parses the text of an HTML Help project into a THelpProject. ReadHelpProject walks the text line
 * by line and remembers the current section. It keeps [OPTIONS] pairs with lower-cased keys, one
 * THelpWindow per [WINDOWS] line and each [FILES] line with its line number. SplitWindowFields
 * cuts a window value into fields, and again cuts the bracketed position into its four edges.
 * Option and MainWindow then answer lookups on the parsed result, lower-casing the key or window
 * name they compare.
 */
#include "tools/qvpack/import/HelpProject.h"
#include "engine/parse/UrlHelpers.h"

#include <algorithm>
#include <cctype>

namespace qv::pack {
namespace {

// Only space and tab are blanks at the front; at the back a carriage return is dropped as well.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

std::string Slashes(std::string_view s) {
    std::string out(s);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// Accepts only 1 to 9 ASCII digits, so std::stoi can neither overflow nor throw. Anything else,
// including a sign or an empty field, gives -1, the "not given" value of THelpWindow. E.g. "250"
// gives 250, "-5" gives -1, "1234567890" gives -1.
int NumberOf(const std::string& field) {
    if (field.empty() || field.size() > 9 ||
        !std::all_of(field.begin(), field.end(), [](unsigned char c) { return std::isdigit(c); })) {
        return -1;
    }
    return std::stoi(field);
}

} // namespace

// Quotes toggle a quoted state and are themselves dropped. Commas split only outside quotes and
// brackets, so "[10,20,30,40]" stays one field with its brackets, and a stray "]" never takes the
// depth below zero. E.g. "Foo","a.hhc",,[0,0,800,600] gives Foo, a.hhc, an empty field and
// [0,0,800,600].
std::vector<std::string> SplitWindowFields(std::string_view value) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    int brackets = 0;
    for (const char c : value) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == '[') {
            ++brackets;
            field += c;
        } else if (!quoted && c == ']') {
            brackets = std::max(0, brackets - 1);
            field += c;
        } else if (!quoted && brackets == 0 && c == ',') {
            fields.emplace_back(Trim(field));
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field is appended unconditionally, so an empty value yields one empty field, not
    // none.
    fields.emplace_back(Trim(field));
    return fields;
}

std::string THelpProject::Option(std::string_view key) const {
    // The stored keys were lower-cased when read, so only the wanted key needs lowering; when a
    // key repeats, the first pair wins.
    const std::string wanted = LowerAscii(key);
    for (const auto& [k, v] : Options) {
        if (k == wanted) {
            return v;
        }
    }
    return {};
}

const THelpWindow* THelpProject::MainWindow() const {
    if (Windows.empty()) {
        return nullptr;
    }
    const std::string wanted = LowerAscii(Option("Default Window"));
    for (const auto& w : Windows) {
        if (LowerAscii(w.Name) == wanted) {
            return &w;
        }
    }
    // Reached when no window name matches the Default Window option case-insensitively.
    return &Windows.front();
}

THelpProject ReadHelpProject(std::string_view text) {
    THelpProject project;
    std::string section;
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = Trim(text.substr(start, end - start));
        // A CR LF pair ends one line, not two.
        start =
            end + ((end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ? 2 : 1);
        // number counts every physical line, blank and comment ones included, so
        // THelpProjectFile::Line points at the line as it stands in the file.
        ++number;
        if (line.empty() || line.front() == ';') {
            continue;
        }
        // A bracketed line only switches section; lines in sections not handled below fall through
        // every branch and are dropped.
        if (line.front() == '[' && line.back() == ']') {
            section = LowerAscii(Trim(line.substr(1, line.size() - 2)));
            continue;
        }
        const std::size_t eq = line.find('=');
        if (section == "options" && eq != std::string_view::npos) {
            project.Options.emplace_back(LowerAscii(Trim(line.substr(0, eq))),
                                         std::string(Trim(line.substr(eq + 1))));
        } else if (section == "windows" && eq != std::string_view::npos) {
            const auto f = SplitWindowFields(line.substr(eq + 1));
            const auto at = [&f](std::size_t i) { return i < f.size() ? f[i] : std::string(); };
            THelpWindow w;
            w.Name = std::string(Trim(line.substr(0, eq)));
            w.Caption = at(0);
            w.Contents = Slashes(at(1));
            w.Index = Slashes(at(2));
            w.DefaultTopic = Slashes(at(3));
            w.Home = Slashes(at(4));
            // Fields by index per the [WINDOWS] layout: 10 is the nav width, 12 the position, 15
            // the show state; an index past the end reads as empty and so as -1.
            w.NavWidth = NumberOf(at(10));
            w.ShowState = NumberOf(at(15));
            // The position is "[left,top,right,bottom]" in pixels.
            const std::string position = at(12);
            if (position.size() > 2 && position.front() == '[' && position.back() == ']') {
                const auto edges = SplitWindowFields(position.substr(1, position.size() - 2));
                if (edges.size() == 4) {
                    const int l = NumberOf(edges[0]);
                    const int t = NumberOf(edges[1]);
                    const int r = NumberOf(edges[2]);
                    const int b = NumberOf(edges[3]);
                    // Width and height are taken only from four plain numbers with right > left
                    // and bottom > top; e.g. [100,50,900,650] gives 800 by 600.
                    if (l >= 0 && t >= 0 && r > l && b > t) {
                        w.Width = r - l;
                        w.Height = b - t;
                    }
                }
            }
            project.Windows.push_back(std::move(w));
        } else if (section == "files") {
            // Unlike the other sections, [FILES] needs no "="; every non-comment line there is
            // kept as a name with its line number.
            project.Files.push_back({Slashes(line), number});
        }
    }
    return project;
}

} // namespace qv::pack
