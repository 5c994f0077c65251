#pragma once
// The contents (.hhc) and index (.hhk) files of HTML Help: HTML whose nested lists hold
// one OBJECT per entry,
//
//     <UL>
//       <LI> <OBJECT type="text/sitemap">
//              <param name="Name" value="Installing">
//              <param name="Local" value="install.html">
//              <param name="ImageNumber" value="11">
//            </OBJECT>
//       <UL> ...children... </UL>
//     </UL>
//
// and, before the lists, an OBJECT of type "text/site properties" whose parameters apply
// to the whole file (ImageType=Folder, Window Styles, ...). An index entry may hold
// several Name/Local pairs (the first Name is the keyword, the rest titles of its
// topics) and a "See Also" instead of topics.
//
// Real files are loose: LI and OBJECT left open, lists closed too often or never, tags in
// any case, comments, stray text. The reader keeps what can be read and never fails; the
// depth of an entry is the number of lists open around it, less one, never below 0.

#include <string>
#include <string_view>
#include <vector>

namespace qv::pack {

struct TSitemapParam {
    std::string Name;  // lower-cased
    std::string Value; // UTF-8, references decoded, control characters made blanks, and
                       // blanks at both ends trimmed
};

struct TSitemapEntry {
    int Depth = 0;
    std::vector<TSitemapParam> Params;

    // The first value of the parameter, or empty.
    std::string Param(std::string_view lowerName) const;
    // Every value of the parameter, in order.
    std::vector<std::string> AllParams(std::string_view lowerName) const;
};

struct TSitemap {
    std::vector<TSitemapEntry> Entries;
    std::vector<TSitemapParam> Properties;

    std::string Property(std::string_view lowerName) const;
};

// Deeper lists than this are read as this deep: no real contents come near, and it
// bounds what a hostile file can make of the tree.
inline constexpr int kMaxSitemapDepth = 63;

// `codePage` is what the text is in unless the file declares its character set in a
// META element or its bytes are UTF-8 (0: the system code page).
TSitemap ReadSitemap(std::string_view bytes, int codePage);

} // namespace qv::pack
