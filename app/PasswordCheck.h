#pragma once
// The document password. Books built by qvpack carry a salted hash under PASSWORDHASH;
// books from other tools may carry the clear PASSWORD, which is still honoured. Either
// way the password is a gate, not encryption: the entries are readable without it.

#include "app/ConfigLines.h"

#include <string_view>

namespace qv {

inline constexpr std::string_view kPasswordKey = "PASSWORD";
inline constexpr std::string_view kPasswordHashKey = "PASSWORDHASH";

bool PasswordRequired(const TConfigLines& config);
// False when the book's password hash is not one the viewer will compute: malformed, or
// asking for more time or memory than any hash qvpack writes. Such a book is damaged.
bool PasswordHashUsable(const TConfigLines& config);
bool PasswordAccepted(const TConfigLines& config, std::string_view typed);

} // namespace qv
