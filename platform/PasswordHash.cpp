#include "platform/PasswordHash.h"

#include "platform/Exception.h"

#include <sodium.h>

namespace qv {
namespace {

void EnsureSodium() {
    static const int ready = sodium_init();
    if (ready < 0) {
        throw Exception("The password library could not start");
    }
}

} // namespace

std::string HashPassword(std::string_view password) {
    EnsureSodium();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw Exception("Not enough memory to hash the password");
    }
    return out;
}

bool VerifyPassword(std::string_view hash, std::string_view password) {
    EnsureSodium();
    if (hash.size() >= crypto_pwhash_STRBYTES) {
        return false;
    }
    char stored[crypto_pwhash_STRBYTES] = {};
    hash.copy(stored, hash.size());
    return crypto_pwhash_str_verify(stored, password.data(), password.size()) == 0;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    // The length may leak; the content does not.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return diff == 0;
}

} // namespace qv
