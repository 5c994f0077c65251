#pragma once
// What kind of place a link or contents node points at, from its address and target.

#include <string>

namespace qv {

// Clicked or chosen: "http://", "https://", "ftp://", "nntp://", "www." or "mailto:"
// at the start, in any letter case.
bool IsWebReference(const std::string& reference);
// Pointed at: the first five characters, lower-cased, occur in the list of web schemes.
bool PointsAtWeb(const std::string& url);
// A target whose first five characters are "popup", in any letter case.
bool IsPopupTarget(const std::string& target);

} // namespace qv
