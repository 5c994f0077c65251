/*
 * Hashes and checks passwords with libsodium's argon2 functions and screens stored hash strings
 * before they reach the library. VerifyPassword passes a hash on only after HashCostAcceptable has
 * parsed its m, t and p settings and found them within bounds. It then copies the hash into a
 * zero-filled buffer of the library's string size, so the string is terminated.
 */
#include "platform/PasswordHash.h"

#include "platform/Exception.h"

#include <sodium.h>

#include <charconv>
#include <optional>

namespace qv {
namespace {

void EnsureSodium() {
    // sodium_init runs once, on the first call. Its result is kept, so after a failure every later
    // call throws again.
    static const int ready = sodium_init();
    if (ready < 0) {
        throw Exception("The password library could not start");
    }
}

// The number after "name=" at the start of `field`, or nothing; no sign, no overflow.
std::optional<unsigned long> SettingValue(std::string_view field, std::string_view name) {
    // Example: "m=65536" with name "m" gives 65536. "m=", "m=-1", "m=1x" and a value too large for
    // unsigned long give nothing.
    if (!field.starts_with(name) || field.size() <= name.size() || field[name.size()] != '=') {
        return std::nullopt;
    }
    const std::string_view digits = field.substr(name.size() + 1);
    unsigned long value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

bool HashCostAcceptable(std::string_view hash) {
    // "$argon2id$v=19$m=65536,t=2,p=1$salt$hash" (argon2i the same).
    std::string_view rest;
    if (hash.starts_with("$argon2id$")) {
        rest = hash.substr(10);
    } else if (hash.starts_with("$argon2i$")) {
        rest = hash.substr(9);
    } else {
        return false;
    }
    if (rest.starts_with("v=")) {
        const std::size_t dollar = rest.find('$');
        if (dollar == std::string_view::npos) {
            return false;
        }
        rest = rest.substr(dollar + 1);
    }
    // Example: "m=65536,t=2,p=1" has commas at 7 and 11, giving "m=65536", "t=2" and "p=1". There
    // must be exactly three fields in that order; a trailing ",x=1" leaves "p=1,x=1", which
    // SettingValue rejects.
    const std::string_view settings = rest.substr(0, rest.find('$'));
    const std::size_t comma1 = settings.find(',');
    const std::size_t comma2 =
        comma1 == std::string_view::npos ? comma1 : settings.find(',', comma1 + 1);
    if (comma2 == std::string_view::npos) {
        return false;
    }
    const auto m = SettingValue(settings.substr(0, comma1), "m");
    const auto t = SettingValue(settings.substr(comma1 + 1, comma2 - comma1 - 1), "t");
    const auto p = SettingValue(settings.substr(comma2 + 1), "p");
    // m must also be at least 8 times p, so p=4 needs m of 32 or more.
    return m && t && p && *t >= 1 && *t <= kMaxHashPasses && *p >= 1 && *p <= kMaxHashLanes &&
           *m >= 8 * *p && *m <= kMaxHashMemoryKiB;
}

std::string HashPassword(std::string_view password) {
    EnsureSodium();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw Exception("Not enough memory to hash the password");
    }
    // The library writes a NUL-terminated string into out, and the std::string is built up to that
    // NUL.
    return out;
}

bool VerifyPassword(std::string_view hash, std::string_view password) {
    EnsureSodium();
    // A hash as long as the buffer or longer is refused, which leaves room for the terminating
    // zero.
    if (hash.size() >= crypto_pwhash_STRBYTES || !HashCostAcceptable(hash)) {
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
