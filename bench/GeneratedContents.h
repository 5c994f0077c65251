#pragma once
// A generated contents tree in its stored form: `count` nodes, up to five levels deep,
// the same tree every run.

#include "navpane/ContentsData.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace qv::bench {

inline std::string GeneratedContents(int count, bool somePictures = true) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> roll(0, 9);
    std::vector<TTocRecord> records;
    std::uint32_t level = 0;
    for (int i = 0; i < count; ++i) {
        const int r = roll(rng);
        if (i == 0) {
            level = 0;
        } else if (r < 3 && level < 4) {
            ++level;
        } else if (r < 5 && level > 0) {
            level = r == 4 ? 0 : level - 1;
        }
        records.push_back({level, somePictures && r == 9 ? 11 : 0,
                           "Chapter " + std::to_string(i) + " caption",
                           "chapter" + std::to_string(i / 50) + "/topic" + std::to_string(i) +
                               ".htm"});
    }
    return WriteTocRecords(records);
}

} // namespace qv::bench
