/*
 * Maps the contents tree's image indices to bitmap resource names and to the short text names, and
 * picks the picture a node actually shows. The name table is built once, on first use, from the
 * book/folder list and the page list, and both name lookups read it; ChooseNodeImage works on the
 * indices alone.
 */
#include "navpane/TreeImages.h"

#include <array>

namespace qv {
namespace {

// Page pictures from index 9 on, each followed by its starred twin.
constexpr std::array<std::string_view, 17> kPages = {
    "help",   "text",    "globe", "globe2", "info", "arrow", "reading", "envelope-open", "envelope",
    "person", "speaker", "disc",  "plug",   "list", "bulb",  "pen",     "wrench",
};
constexpr std::array<std::string_view, 9> kBooks = {
    "",       "book",        "book-open",   "book-star",        "book-star-open",
    "folder", "folder-open", "folder-star", "folder-star-open",
};

struct TNameTable {
    std::array<std::string, kTreeImageCount> Names;
    TNameTable() {
        for (int i = 0; i < 9; ++i) {
            Names[i] = std::string(kBooks[i]);
        }
        for (int p = 0; p < static_cast<int>(kPages.size()); ++p) {
            // Page p fills index 9 + 2p and its starred twin 10 + 2p: the last page, p = 16, takes
            // 41 and 42, which fills the table up to kTreeImageCount.
            Names[9 + 2 * p] = std::string(kPages[p]);
            Names[10 + 2 * p] = std::string(kPages[p]) + "-star";
        }
    }
};

const TNameTable& Table() {
    // A function-local static, so the table is built on the first lookup and then shared by every
    // later call.
    static const TNameTable table;
    return table;
}

} // namespace

std::string TreeImageResourceName(int index) {
    return "QVBM" + std::to_string(index);
}

std::string_view TreeImageName(int index) {
    if (index <= 0 || index >= kTreeImageCount) {
        return {};
    }
    return Table().Names[index];
}

std::optional<int> TreeImageByName(std::string_view name) {
    if (name.empty()) {
        return std::nullopt;
    }
    // The search starts at 1, so the empty name of index 0 is never matched, and the first index
    // with that name wins.
    for (int i = 1; i < kTreeImageCount; ++i) {
        if (Table().Names[i] == name) {
            return i;
        }
    }
    return std::nullopt;
}

std::int32_t ChooseNodeImage(std::int32_t image, bool hasChildren, bool expanded) {
    std::int32_t i = image;
    if (i == 0) {
        i = hasChildren ? tiBookClosed : tiHelpPage;
    }
    // Negative indices show no picture whatever they become, so they are left alone.
    if (i > 0 && i < tiHelpPage) {
        // This rounds i up to the even, open member of its pair. For example, i = 3 gives open =
        // 4, closed = 3, and i = 4 also gives 4, so a stored open index still shows closed while
        // the node is collapsed.
        const std::int32_t open = 2 * ((i + 1) / 2);
        i = expanded ? open : open - 1;
    }
    return i;
}

} // namespace qv
