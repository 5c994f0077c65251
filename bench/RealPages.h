#pragma once
// The large real pages of bench/data/ (see the README there for where they come from),
// read once per benchmark program.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace qv::bench {

inline const std::vector<std::string>& Pages() {
    static const std::vector<std::string> pages = [] {
        std::vector<std::string> out;
        const auto dir = std::filesystem::path(QV_SOURCE_DIR) / "bench" / "data";
        for (const char* name : {"multiprocessing.html", "datetime.html", "unittest.html"}) {
            std::ifstream in(dir / name, std::ios::binary);
            out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return out;
    }();
    return pages;
}

inline std::int64_t TotalBytes() {
    std::int64_t n = 0;
    for (const auto& p : Pages()) {
        n += static_cast<std::int64_t>(p.size());
    }
    return n;
}

} // namespace qv::bench
