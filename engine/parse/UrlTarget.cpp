/*
 * Fills and resets link records; each started link takes its number from one atomic counter shared
 * by all records.
 */
#include "engine/parse/UrlTarget.h"

#include <atomic>
#include <utility>

namespace qv {
namespace {
std::atomic<std::int32_t> g_linkCounter{0};
} // namespace

void TUrlTarget::Start(std::string url, std::string target, std::string attributeText,
                       std::int32_t startPosition, std::int32_t tabOrder) {
    Url = std::move(url);
    TargetName = std::move(target);
    AttributeText = std::move(attributeText);
    // Pre-incrementing makes the first number 1, so 0 stays the number of a cleared record.
    LinkNumber = ++g_linkCounter;
    TabOrder = tabOrder;
    Span = {startPosition, -1};
}

void TUrlTarget::Clear() {
    Url.clear();
    TargetName.clear();
    AttributeText.clear();
    LinkNumber = 0;
    TabOrder = 0;
    Span = {};
}

} // namespace qv
