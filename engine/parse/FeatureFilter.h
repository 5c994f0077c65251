#pragma once
// A small Bloom filter of the tags, classes and IDs of an element and its ancestors. A
// contextual rule whose ancestor parts name a feature the filter lacks cannot match, so
// the cascade rejects it at constant cost instead of walking the element stack.

#include <array>
#include <cstdint>
#include <string_view>

namespace qv {

class TFeatureFilter {
public:
    void AddTag(std::string_view tag) { AddFeature('t', tag); }
    void AddID(std::string_view id) { AddFeature('i', id); }
    // A class list in canonical form ("a.b"): each class is a feature of its own.
    void AddClasses(std::string_view list) {
        while (!list.empty()) {
            const std::size_t dot = list.find('.');
            AddFeature('c', list.substr(0, dot));
            if (dot == std::string_view::npos) {
                break;
            }
            list.remove_prefix(dot + 1);
        }
    }
    void Merge(const TFeatureFilter& other) {
        for (std::size_t i = 0; i < Bits.size(); ++i) {
            Bits[i] |= other.Bits[i];
        }
    }
    // False only when some feature of `needed` is certainly absent.
    bool MayContainAll(const TFeatureFilter& needed) const {
        for (std::size_t i = 0; i < Bits.size(); ++i) {
            if ((Bits[i] & needed.Bits[i]) != needed.Bits[i]) {
                return false;
            }
        }
        return true;
    }

private:
    void AddFeature(char kind, std::string_view text) {
        if (text.empty()) {
            return;
        }
        std::uint64_t h = 1469598103934665603ULL ^ static_cast<unsigned char>(kind);
        for (char c : text) {
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        }
        Set(static_cast<unsigned>(h & 255));
        Set(static_cast<unsigned>((h >> 8) & 255));
    }
    void Set(unsigned bit) { Bits[bit / 64] |= std::uint64_t{1} << (bit % 64); }
    std::array<std::uint64_t, 4> Bits{};
};

} // namespace qv
