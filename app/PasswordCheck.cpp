/*
 * Answers from a book's configuration whether a password is asked and whether typed text passes. A
 * non-empty hash decides on its own; the clear value counts only when no hash is set.
 */
#include "app/PasswordCheck.h"

#include "platform/PasswordHash.h"

namespace qv {

bool PasswordRequired(const TConfigLines& config) {
    return !config.Value(kPasswordHashKey).empty() || !config.Value(kPasswordKey).empty();
}

bool PasswordHashUsable(const TConfigLines& config) {
    const std::string hash = config.Value(kPasswordHashKey);
    return hash.empty() || HashCostAcceptable(hash);
}

bool PasswordAccepted(const TConfigLines& config, std::string_view typed) {
    const std::string hash = config.Value(kPasswordHashKey);
    if (!hash.empty()) {
        return VerifyPassword(hash, typed);
    }
    const std::string clear = config.Value(kPasswordKey);
    // With neither a hash nor a clear value, any typed text passes.
    return clear.empty() || ConstantTimeEquals(clear, typed);
}

} // namespace qv
