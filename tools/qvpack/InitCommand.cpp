// qvpack init DIR: the built-in defaults written as files to start a book from.

#include "tools/qvpack/BookDefaults.h"
#include "tools/qvpack/CommandError.h"
#include "tools/qvpack/Commands.h"
#include "tools/qvpack/FileUtil.h"
#include "tools/qvpack/HtmlTitle.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <ostream>

namespace fs = std::filesystem;

namespace qv::pack {
namespace {

// Written as index.htm when the folder holds no HTML pages. It also serves as the only page the
// defaults are made from.
constexpr const char* kFirstPage = R"(<html>
<head>
<title>Welcome</title>
</head>
<body>
<h1>Welcome</h1>
<p>This is the first page of your book. Write more pages beside it, list them in
toc.txt, and build the book with</p>
<pre>qvpack build . -o book</pre>
<p>Run <code>qvpack check .</code> to find links that lead nowhere before your readers do.</p>
</body>
</html>
)";

} // namespace

int RunInit(const Args& args, std::ostream& out, std::ostream&) {
    // An argument starting with '-' is refused, so an option is never taken for a folder name.
    if (args.size() != 1 || (!args[0].empty() && args[0][0] == '-')) {
        Usage("init takes one folder");
    }
    const fs::path dir = args[0];
    std::error_code ec;
    // An existing folder is fine here; is_directory then rejects a path that exists but is not a
    // folder.
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        BadInput("cannot create " + dir.string() + (ec ? ": " + ec.message() : ""));
    }
    // Pages already there shape the contents and the start page; without any, a first
    // page is written too.
    std::deque<std::string> html;
    // A deque, because push_back never moves existing elements, so the pointers each TSourcePage
    // keeps into it stay valid.
    std::vector<TSourcePage> pages;
    for (fs::recursive_directory_iterator it(dir, fs::directory_options::none, ec), end;
         !ec && it != end; it.increment(ec)) {
        // about.htm at the top of the folder is left out of the pages.
        if (it->is_regular_file(ec) && IsHtmlFileName(it->path().filename().string()) &&
            it->path().lexically_relative(dir).generic_string() != "about.htm") {
            html.push_back(ReadWholeFile(it->path()));
            pages.emplace_back(it->path().lexically_relative(dir).generic_string(), &html.back());
        }
    }
    std::vector<std::pair<std::string, std::string>> files;
    if (pages.empty()) {
        html.push_back(kFirstPage);
        pages.emplace_back("index.htm", &html.back());
        files.emplace_back("index.htm", kFirstPage);
    }
    files.emplace_back("mainform.txt", DefaultMainFormText());
    files.emplace_back("language.txt", DefaultLanguageText());
    files.emplace_back("config.txt", DefaultConfigText(DefaultTitle(pages), StartPage(pages)));
    files.emplace_back("toc.txt", DefaultTocText(pages));
    for (const auto& [name, text] : files) {
        const fs::path path = dir / name;
        // An existing file is never overwritten, so init can run again on a folder in progress; a
        // failed exists check counts as absent.
        if (fs::exists(path, ec)) {
            out << "kept " << path.string() << "\n";
            continue;
        }
        std::string bytes = text;
        WriteWholeFile(path, bytes);
        out << "wrote " << path.string() << "\n";
    }
    return kExitOk;
}

} // namespace qv::pack
