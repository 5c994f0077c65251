#pragma once
// Folds one more value's hash into a running hash, for the memo tables whose keys hold
// several fields (the usual golden-ratio mix, so equal fields in another order differ).

#include <cstddef>

namespace qv {

inline void HashMix(std::size_t& h, std::size_t value) {
    h ^= value + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
}

} // namespace qv
