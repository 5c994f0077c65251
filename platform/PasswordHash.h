#pragma once
// Document passwords are stored as salted argon2id hashes, never as the password itself.

#include <string>
#include <string_view>

namespace qv {

// A self-describing hash string ("$argon2id$v=19$m=...,t=...,p=1$salt$hash") of the password
// with a fresh random salt. Raises Exception if hashing fails (out of memory).
std::string HashPassword(std::string_view password);

// The cost a stored hash may ask for. The hash string carries its own settings, and it
// comes with the book: without bounds a book could make checking the password allocate
// gigabytes or run for ever. HashPassword stays well inside them (t=2, m=64 MiB).
inline constexpr unsigned long kMaxHashPasses = 4;             // t
inline constexpr unsigned long kMaxHashMemoryKiB = 256 * 1024; // m, 256 MiB
inline constexpr unsigned long kMaxHashLanes = 4;              // p

// Whether the hash is an argon2 hash string whose settings lie within the bounds above.
bool HashCostAcceptable(std::string_view hash);

// Whether `password` matches a string made by HashPassword. False for a malformed hash
// and for one whose cost is not acceptable (the password is then never hashed).
bool VerifyPassword(std::string_view hash, std::string_view password);

// Equality that takes the same time wherever the first difference is, for comparing a
// typed password with a stored clear one.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

} // namespace qv
