#pragma once
// qvpack never stores a document password in the clear: a PASSWORD line of config.txt
// goes into the book as a PASSWORDHASH line holding a salted argon2id hash.

#include <string>
#include <string_view>

namespace qv::pack {

// The configuration text with every non-empty PASSWORD line replaced by its hash line.
// Line ends and all other lines stay byte for byte.
std::string ProtectPasswords(std::string_view configText);

} // namespace qv::pack
