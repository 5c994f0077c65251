#pragma once
// Reads a book's search index away from the window's thread. The index of a large book is
// tens of megabytes to inflate and check (about a second for 10,000 topics), which the
// reader would otherwise wait for at the first search. Started when the Search page is
// shown, it is usually ready by the time the first word is typed; Take waits for the rest.
//
// The worker opens the book file again for itself, so it shares nothing with the window's
// reads of the same book. When the book cannot be opened that way (it is gone, or it is
// not a file), Take says so and the caller loads the index itself.

#include "navpane/SearchIndex.h"

#include <future>
#include <memory>
#include <string>

namespace qv {

class TSearchIndexLoader {
public:
    // Starts reading the index of the book at `path`.
    explicit TSearchIndexLoader(std::string path);
    // Waits for a read still running: the worker holds nothing the caller may free.
    ~TSearchIndexLoader();
    TSearchIndexLoader(const TSearchIndexLoader&) = delete;
    TSearchIndexLoader& operator=(const TSearchIndexLoader&) = delete;

    struct TResult {
        bool Opened = false; // false: the worker could not open the book
        std::unique_ptr<TSearchIndex> Index;
    };
    // The index (null when the book has none or one that fails its checks), waiting for
    // the worker if it is still reading. Once only.
    TResult Take();

private:
    std::future<TResult> result_;
};

} // namespace qv
