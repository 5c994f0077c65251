/*
 * Find looks an entry up by parent chain and the element's names. Keep stores a fresh entry under
 * a new chain number for children to key on. The transparent hash and equality let Find probe with
 * string views without building strings. Find clears everything when the rule store's generation
 * changes.
 */
#include "engine/parse/MatchCache.h"

#include "engine/parse/HashMix.h"

#include <atomic>
#include <functional>
#include <utility>

namespace qv {

// The TKey overload goes through this one, so a key and its view always hash alike, as
// heterogeneous lookup requires.
std::size_t TMatchCache::THash::operator()(const TKeyView& k) const {
    std::size_t h = std::hash<std::uint64_t>{}(k.Parent);
    for (const std::string_view s : {k.Tag, k.Class, k.ID, k.Pseudo}) {
        HashMix(h, std::hash<std::string_view>{}(s));
    }
    return h;
}

std::uint64_t TMatchCache::NewChain() {
    // Shared by every document, so a number kept on a record never meets an entry made
    // for another chain, even after a cache started again.
    static std::atomic<std::uint64_t> next{kRootChain};
    // The pre-increment makes the first number handed out kRootChain + 1. No element ever gets
    // kUnknownChain or kRootChain.
    return ++next;
}

const TMatchedRules* TMatchCache::Find(std::uint64_t generation, std::uint64_t parentChain,
                                       std::string_view tag, std::string_view cls,
                                       std::string_view id, std::string_view pseudo) {
    // Only Find records a new generation, and Keep does not check it, so a Find for the current
    // generation must come before a Keep.
    if (generation != Generation) {
        Entries.clear();
        Generation = generation;
        return nullptr;
    }
    const auto it = Entries.find(TKeyView{parentChain, tag, cls, id, pseudo});
    return it == Entries.end() ? nullptr : &it->second;
}

const TMatchedRules& TMatchCache::Keep(std::uint64_t parentChain, std::string_view tag,
                                       std::string_view cls, std::string_view id,
                                       std::string_view pseudo, TMatchedRules rules) {
    // The cache is emptied whole rather than trimmed. A pointer or reference from an earlier Find
    // or Keep is valid only until the next clear.
    if (Entries.size() >= MaxEntries) {
        Entries.clear();
    }
    rules.Chain = NewChain();
    rules.Kept = true;
    TKey key{parentChain, std::string(tag), std::string(cls), std::string(id), std::string(pseudo)};
    // A second Keep for the same key replaces the entry.
    return Entries.insert_or_assign(std::move(key), std::move(rules)).first->second;
}

} // namespace qv
