#include "navpane/SearchIndexLoader.h"

#include "container/QVFile.h"

#include <utility>

namespace qv {

TSearchIndexLoader::TSearchIndexLoader(std::string path)
    : result_(std::async(std::launch::async, [path = std::move(path)] {
          TResult result;
          try {
              TQVFile file;
              if (file.Open(path, 0)) {
                  result.Opened = true;
                  result.Index = TSearchIndex::Load(file);
              }
          } catch (...) {
              // Anything the read raises (memory, mostly) reads as "could not open": the
              // window then tries once more itself, as it would without a loader.
              result = {};
          }
          return result;
      })) {}

TSearchIndexLoader::~TSearchIndexLoader() {
    if (result_.valid()) {
        result_.wait();
    }
}

TSearchIndexLoader::TResult TSearchIndexLoader::Take() {
    if (!result_.valid()) {
        return {};
    }
    return result_.get();
}

} // namespace qv
