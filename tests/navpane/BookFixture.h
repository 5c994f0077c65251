/*
 * Builds a throwaway book for tests. TTempBook makes a fresh folder under the system temp
 * directory and writes each TBookEntry into book.qv there through TQVFile. It deletes the folder
 * when destroyed, so the book lasts only as long as the object.
 */
#pragma once
// Small books written with the container writer, in a temporary folder of their own.

#include "container/QVFile.h"

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace qv::test {

struct TBookEntry {
    std::string Name;
    std::string Title;
    std::string Data;
};

class TTempBook {
public:
    explicit TTempBook(const std::vector<TBookEntry>& entries) {
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() / ("qv-navpane-" + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "book.qv").string();
        TQVFile w;
        if (w.Open(path_, -1)) {
            for (const auto& e : entries) {
                w.AddEntry(e.Name, e.Title, e.Data);
            }
            w.Close();
        }
    }
    ~TTempBook() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(dir_, ec);
    }
    const std::string& Path() const { return path_; }

private:
    std::filesystem::path dir_;
    std::string path_;
};

} // namespace qv::test
