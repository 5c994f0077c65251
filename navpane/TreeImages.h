#pragma once
// The 43 images a contents-tree node can show. Image i is drawn from the bitmap resource
// "QVBM"i; index 0 is empty, 1 to 8 are closed/open pairs of books and folders, and
// from 9 on each page picture comes plain (odd index) and then marked with a red star.
// Indices outside 0..42 show no image.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

inline constexpr int kTreeImageCount = 43;

enum TTreeImage : int {
    tiNone = 0,
    tiBookClosed = 1,
    tiBookOpen = 2,
    tiBookStarClosed = 3,
    tiBookStarOpen = 4,
    tiFolderClosed = 5,
    tiFolderOpen = 6,
    tiFolderStarClosed = 7,
    tiFolderStarOpen = 8,
    tiHelpPage = 9,
    tiTextPage = 11,
    tiWrench = 41,
    tiWrenchStar = 42,
};

// "QVBM0" .. "QVBM42".
std::string TreeImageResourceName(int index);

// Short names of the images as the contents source file writes them ("book",
// "folder-open", "text", "text-star", ...); 0 and out-of-range indices have none.
std::string_view TreeImageName(int index);
std::optional<int> TreeImageByName(std::string_view name);

// What the tree shows for a node whose stored image index is `image`. An index of 0 picks
// a closed book for a node with children and the help page otherwise; the book and folder
// pairs (1 to 8) show their open picture when expanded and the closed one when not;
// everything else stands as it is.
std::int32_t ChooseNodeImage(std::int32_t image, bool hasChildren, bool expanded);

} // namespace qv
