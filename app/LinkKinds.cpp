#include "app/LinkKinds.h"

#include "engine/parse/UrlHelpers.h"
#include "platform/TextCompare.h"

#include <string_view>

namespace qv {

bool IsWebReference(const std::string& reference) {
    const std::string lower = LowerAscii(reference);
    for (std::string_view prefix :
         {"http://", "https://", "ftp://", "nntp://", "www.", "mailto:"}) {
        if (lower.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

bool PointsAtWeb(const std::string& url) {
    // The list is written with "mailtto:" on purpose: the test is on five characters.
    return std::string_view("https://|http://|ftp://|mailtto:").find(LowerAscii(url.substr(0, 5))) !=
           std::string_view::npos;
}

bool IsPopupTarget(const std::string& target) {
    return target.size() >= 5 && SameTextAscii(std::string_view(target).substr(0, 5), "popup");
}

} // namespace qv
