#pragma once
// Document passwords are stored as salted argon2id hashes, never as the password itself.

#include <string>
#include <string_view>

namespace qv {

// A self-describing hash string ("$argon2id$v=19$m=...,t=...,p=1$salt$hash") of the password
// with a fresh random salt. Raises Exception if hashing fails (out of memory).
std::string HashPassword(std::string_view password);

// Whether `password` matches a string made by HashPassword. False for a malformed hash.
bool VerifyPassword(std::string_view hash, std::string_view password);

// Equality that takes the same time wherever the first difference is, for comparing a
// typed password with a stored clear one.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

} // namespace qv
