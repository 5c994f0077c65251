#pragma once
// Settings of an embedded movie's panel, read from the element's TYPE attribute.

#include <optional>
#include <string>

namespace qv {

struct TMoviePanelSettings {
    std::optional<std::string> Quality; // QUALITY, when present, as written
    bool Loop = false;                  // LOOP equals "True", whatever its case
};

// TYPE holds NAME=VALUE settings, one per blank-separated word (so a value has no
// blanks); names match whatever their case, and the first of a name counts.
TMoviePanelSettings ParseMoviePanelType(const std::string& type);

} // namespace qv
