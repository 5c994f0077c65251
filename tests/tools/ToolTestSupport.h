#pragma once
// What the author's-tool tests share: running qvpack in process with its output caught,
// and a scratch folder per test with small helpers to write and read files in it.

#include "tools/qvpack/Commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

namespace qv::pack::testing {

struct TRun {
    int Status;
    std::string Out;
    std::string Err;
};

inline TRun Qv(const Args& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunQvpack(args, out, err);
    return {status, out.str(), err.str()};
}

class TScratchTest : public ::testing::Test {
public:
    void SetUp() override {
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() / ("qvpack-test-" + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string P(const std::string& name) const { return (dir_ / name).string(); }
    void Write(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(P(name)).parent_path());
        std::ofstream(P(name), std::ios::binary) << bytes;
    }
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path dir_;
};

} // namespace qv::pack::testing
