#pragma once
// A large generated book for start-up and navigation figures: the source folder of a
// manual with 10,000 plain HTML topics of help-page size (1 to 8 KB, 3 KB on average: headings with
// anchors, paragraphs, lists, some tables and code blocks, links to other topics), a
// contents tree over every topic (parts, chapters, topics, a few anchor nodes) and a
// keyword index of a few thousand keywords, some with sub-keywords and several topics.
// The window, configuration and interface texts are the sample book's, so the big book
// looks and starts like the manual. The same folder comes out every run.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv::bench {

struct TBigBookShape {
    int Topics = 10000;
    int TopicsPerChapter = 50;
    int ChaptersPerPart = 10;
    int Keywords = 3000;
};

namespace big_book_detail {

// A small fixed generator, so the book does not change with the standard library.
class TRandom {
public:
    explicit TRandom(std::uint32_t start) : state_(start * 2654435761u + 1) {}
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }

private:
    std::uint32_t state_;
};

inline const std::vector<std::string>& Words() {
    static const std::vector<std::string> words = {
        "printer",    "paper",       "tray",     "driver",      "network",     "settings",
        "window",     "button",      "document", "page",        "margin",      "colour",
        "toner",      "cartridge",   "scanner",  "copy",        "account",     "password",
        "profile",    "server",      "address",  "folder",      "file",        "backup",
        "restore",    "update",      "version",  "licence",     "install",     "remove",
        "connect",    "cable",       "wireless", "signal",      "battery",     "charger",
        "display",    "brightness",  "contrast", "keyboard",    "shortcut",    "menu",
        "toolbar",    "status",      "message",  "error",       "warning",     "report",
        "schedule",   "calendar",    "reminder", "contact",     "group",       "share",
        "export",     "import",      "format",   "template",    "style",       "font",
        "size",       "table",       "column",   "row",         "chart",       "picture",
        "layer",      "filter",      "search",   "index",       "contents",    "chapter",
        "section",    "topic",       "link",     "bookmark",    "history",     "option",
        "preference", "language",    "region",   "currency",    "invoice",     "order",
        "customer",   "product",     "stock",    "price",       "discount",    "payment",
        "receipt",    "tax",         "journal",  "ledger",      "balance",     "budget",
        "forecast",   "project",     "task",     "milestone",   "resource",    "team",
        "role",       "permission",  "security", "certificate", "encryption",  "audit",
        "log",        "trace",       "monitor",  "alarm",       "sensor",      "valve",
        "pump",       "motor",       "speed",    "pressure",    "temperature", "filter",
        "cleaning",   "maintenance", "service",  "repair",      "warranty",    "support",
        "manual",     "overview",    "example",  "procedure",   "checklist",   "safety",
        "notice",     "limit"};
    return words;
}

inline std::string Capitalised(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') {
        s[0] = static_cast<char>(s[0] - 'a' + 'A');
    }
    return s;
}

inline std::string Phrase(TRandom& rng, int minWords, int maxWords) {
    const auto& words = Words();
    const int n = minWords + rng.Below(maxWords - minWords + 1);
    std::string out;
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            out += ' ';
        }
        out += words[static_cast<std::size_t>(rng.Below(static_cast<int>(words.size())))];
    }
    return out;
}

inline std::string Sentence(TRandom& rng) {
    static const char* const joins[] = {"the", "a", "each", "your", "this", "every", "no"};
    std::string s = Capitalised(Phrase(rng, 2, 4));
    for (int i = rng.Below(3); i >= 0; --i) {
        s += ' ';
        s += joins[rng.Below(7)];
        s += ' ';
        s += Phrase(rng, 1, 3);
    }
    return s + '.';
}

inline std::string TopicName(int index) {
    // One folder, as links and style sheet names are written from the book's root.
    return index == 0 ? std::string("index.htm") : "topic" + std::to_string(index) + ".htm";
}

inline std::string Title(int index) {
    TRandom rng(static_cast<std::uint32_t>(index) + 17);
    return index == 0 ? std::string("Welcome")
                      : Capitalised(Phrase(rng, 2, 4)) + " " + std::to_string(index);
}

// Anchors of a topic: "s1" .. "sN", one per section heading.
inline int SectionCount(int index) {
    return 2 + static_cast<int>((index * 7u) % 4u);
}

inline std::string TopicHtml(int index, int topics) {
    TRandom rng(static_cast<std::uint32_t>(index) * 31u + 5u);
    std::string h;
    h += "<html>\n<head>\n<title>" + Title(index) + "</title>\n";
    h += "<link rel=\"stylesheet\" href=\"style.css\">\n</head>\n<body>\n";
    h += "<h1>" + Title(index) + "</h1>\n";
    h += "<p class=\"lead\">" + Sentence(rng) + ' ' + Sentence(rng) + "</p>\n";
    const int sections = SectionCount(index);
    for (int s = 1; s <= sections; ++s) {
        h += "<h2><a name=\"s" + std::to_string(s) + "\">" + Capitalised(Phrase(rng, 1, 3)) +
             "</a></h2>\n";
        for (int p = 1 + rng.Below(3); p > 0; --p) {
            h += "<p>";
            for (int k = 2 + rng.Below(5); k > 0; --k) {
                h += Sentence(rng) + ' ';
            }
            if (rng.Below(2) == 0) {
                const int other = rng.Below(topics);
                h += "See <a href=\"" + TopicName(other) + "#s1\">" + Title(other) + "</a>.";
            }
            h += "</p>\n";
        }
        switch (rng.Below(5)) {
        case 0: {
            h += "<ul>\n";
            for (int k = 2 + rng.Below(5); k > 0; --k) {
                h += "<li>" + Sentence(rng) + "</li>\n";
            }
            h += "</ul>\n";
            break;
        }
        case 1: {
            h += "<table class=\"keys\">\n<tr><th>Setting</th><th>Meaning</th></tr>\n";
            for (int k = 2 + rng.Below(6); k > 0; --k) {
                h += "<tr><td>" + Capitalised(Phrase(rng, 1, 2)) + "</td><td>" + Sentence(rng) +
                     "</td></tr>\n";
            }
            h += "</table>\n";
            break;
        }
        case 2:
            h += "<pre>" + Phrase(rng, 3, 6) + " --" + Phrase(rng, 1, 1) + "=" +
                 std::to_string(rng.Below(1000)) + "\n" + Phrase(rng, 2, 5) + "</pre>\n";
            break;
        default:
            break;
        }
    }
    h += "<p class=\"note\">Related: ";
    for (int k = 0; k < 3; ++k) {
        const int other = rng.Below(topics);
        h += std::string(k ? ", " : "") + "<a href=\"" + TopicName(other) + "\">" + Title(other) +
             "</a>";
    }
    h += ".</p>\n</body>\n</html>\n";
    return h;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace big_book_detail

// Writes the source folder of the big book into `dir` (created; files already there are
// overwritten). `sampleBook` is the folder whose window, configuration, interface texts
// and style sheet the big book borrows. Throws std::runtime_error when a file cannot be
// read or written.
inline void WriteBigBookSource(const std::filesystem::path& dir,
                               const std::filesystem::path& sampleBook,
                               const TBigBookShape& shape = {}) {
    using namespace big_book_detail;
    for (const char* name : {"mainform.txt", "language.txt", "style.css"}) {
        WriteFile(dir / name, ReadFile(sampleBook / name));
    }
    WriteFile(dir / "config.txt",
              "TITLE=Big generated manual\nCONTENTS=index.htm\nENABLESELECT=1\n"
              "DEFFONTSIZE=2\nDEFFONTNAME=Arial\nLEFT=-1\nTOP=-1\nWIDTH=800\nHEIGHT=700\n");

    for (int i = 0; i < shape.Topics; ++i) {
        WriteFile(dir / TopicName(i), TopicHtml(i, shape.Topics));
    }

    // Contents: the start page, then parts (headings) holding chapters, whose node opens
    // the chapter's first topic and holds the rest; every tenth topic shows its sections.
    std::string toc = "# Generated contents\nWelcome | index.htm | book\n";
    const int perPart = shape.TopicsPerChapter * shape.ChaptersPerPart;
    for (int i = 1; i < shape.Topics; ++i) {
        const int inPart = (i - 1) % perPart;
        if (inPart == 0) {
            toc += "Part " + std::to_string((i - 1) / perPart + 1) + "\n";
        }
        const bool chapterStart = inPart % shape.TopicsPerChapter == 0;
        toc += std::string(chapterStart ? 4 : 8, ' ') + Title(i) + " | " + TopicName(i) +
               (chapterStart ? " | book\n" : "\n");
        if (i % 10 == 0) {
            for (int s = 1; s <= SectionCount(i); ++s) {
                toc += std::string(chapterStart ? 8 : 12, ' ') + "Section " + std::to_string(s) +
                       " | " + TopicName(i) + "#s" + std::to_string(s) + " | text\n";
            }
        }
    }
    WriteFile(dir / "toc.txt", toc);

    // Keywords: distinct word pairs, one to four topics each; every fifth has sub-keywords.
    TRandom rng(99);
    const auto& words = Words();
    std::set<std::string> seen;
    std::string keywords = "# Generated keyword index\n";
    const auto topicRef = [&] {
        const int t = rng.Below(shape.Topics);
        return TopicName(t) + (rng.Below(3) == 0 ? "#s1" : "");
    };
    while (static_cast<int>(seen.size()) < shape.Keywords) {
        const std::string keyword =
            words[static_cast<std::size_t>(rng.Below(static_cast<int>(words.size())))] + " " +
            words[static_cast<std::size_t>(rng.Below(static_cast<int>(words.size())))];
        if (!seen.insert(keyword).second) {
            continue;
        }
        keywords += keyword;
        for (int k = 1 + rng.Below(4); k > 0; --k) {
            keywords += " | " + topicRef();
        }
        keywords += '\n';
        if (rng.Below(5) == 0) {
            for (int s = 1 + rng.Below(3); s > 0; --s) {
                keywords += "    " + Phrase(rng, 1, 2) + " " + std::to_string(s) + " | " +
                            topicRef() + '\n';
            }
        }
    }
    WriteFile(dir / "keywords.txt", keywords);
}

// The big book packed as a plain document (the container without a viewer, opened by
// naming it to qvview), built once and kept in the temporary folder under a name that
// changes with the borrowed sample files, so later runs reuse it. Empty on failure.
inline std::string EnsureBigBook(const std::string& qvpack, const std::filesystem::path& sampleBook,
                                 const TBigBookShape& shape = {}) {
    namespace fs = std::filesystem;
    try {
        // Bump the first number whenever the generator writes a different book.
        std::string key =
            "2/" + std::to_string(shape.Topics) + "/" + std::to_string(shape.TopicsPerChapter) +
            "/" + std::to_string(shape.ChaptersPerPart) + "/" + std::to_string(shape.Keywords);
        for (const char* name : {"mainform.txt", "language.txt", "style.css"}) {
            key += big_book_detail::ReadFile(sampleBook / name);
        }
        const fs::path dir = fs::temp_directory_path() /
                             ("qv-bench-big-book-" + std::to_string(std::hash<std::string>()(key)));
        const fs::path book = dir / "book.qv";
        if (fs::exists(book)) {
            return book.string();
        }
        fs::remove_all(dir / "src");
        WriteBigBookSource(dir / "src", sampleBook, shape);
        const std::string command = qvpack + " build " + (dir / "src").string() + " -o " +
                                    book.string() + " --data-only >/dev/null";
        if (std::system(command.c_str()) != 0) {
            return {};
        }
        fs::remove_all(dir / "src");
        return book.string();
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace qv::bench
