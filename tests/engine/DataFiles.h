#pragma once
// Tests kept as data: an input file beside the dump it must produce. Run the tests with
// QV_REBASELINE=1 to write the dumps afresh, then read the diff.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace qv::testdata {

inline std::filesystem::path Folder(const std::string& name) {
    return std::filesystem::path(QV_SOURCE_DIR) / "tests" / "engine" / "data" / name;
}

inline std::vector<std::filesystem::path> Inputs(const std::string& folder,
                                                 const std::string& ext) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(Folder(folder))) {
        if (e.is_regular_file() && e.path().extension() == ext) {
            out.push_back(e.path());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Compares a dump with the expectation file beside the input (same stem, ".txt"), or
// rewrites that file when QV_REBASELINE is set.
inline void ExpectDump(const std::filesystem::path& input, const std::string& dump) {
    std::filesystem::path expected = input;
    expected.replace_extension(input.extension().string() + ".txt");
    if (std::getenv("QV_REBASELINE") != nullptr) {
        std::ofstream(expected, std::ios::binary) << dump;
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(expected))
        << expected << " is missing; run with QV_REBASELINE=1 to write it";
    EXPECT_EQ(ReadFile(expected), dump) << "for " << input.filename();
}

} // namespace qv::testdata
