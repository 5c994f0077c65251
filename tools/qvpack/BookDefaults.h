#pragma once
// The built-in defaults that make a folder of HTML pages a book: a standard window, English
// interface texts, a configuration naming the first page, and contents made from the
// pages' titles and headings. Build adds those the source lacks; `qvpack init` writes them
// out as files to edit.

#include <string>
#include <utility>
#include <vector>

namespace qv::pack {

// mainform.txt: navigation pane on the left, topic view beside it, Back / Forward / Home /
// Print buttons above, a status line below.
std::string DefaultMainFormText();
// language.txt: every text the viewer and the default window ask for, in English.
std::string DefaultLanguageText();
// config.txt naming `title` and the start page `start`.
std::string DefaultConfigText(const std::string& title, const std::string& start);

// A page of the book: its entry name and its HTML.
using TSourcePage = std::pair<std::string, const std::string*>;

// The page a reader should meet first: index.htm(l) or default.htm(l) at the top, else
// the first page in contents order. Empty without pages.
std::string StartPage(const std::vector<TSourcePage>& pages);
// toc.txt: a node per page captioned with its title (or its file name), the start page
// first, then the others by folder and name; a page's second-level headings that carry an
// anchor become its children; each folder becomes a heading over its pages.
std::string DefaultTocText(const std::vector<TSourcePage>& pages);
// The title a book of these pages gets: the start page's title, else "Help".
std::string DefaultTitle(const std::vector<TSourcePage>& pages);

} // namespace qv::pack
