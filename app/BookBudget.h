#pragma once
// The viewer's budget per book. A book is a file from anywhere, so what it can make the
// viewer spend is bounded: limits no real book comes near, which keep any book under
// about a gigabyte of memory and a few seconds of work per action. The sample book's
// troubleshooting page lists them for authors. The contents tree's budget lives with the
// tree (navpane/ContentsData.h), the template's with the template reader
// (platform/ComponentReader.h), the password's with the hash (platform/PasswordHash.h).

#include <cstddef>

namespace qv {

// A page or style sheet larger than this, inflated, is not handed to the topic view;
// the view shows a short page saying so instead.
inline constexpr std::size_t kMaxTopicBytes = std::size_t{8} << 20;

// A picture read from the book's folder (one the book does not hold) larger than this
// is left out, as the engine's own file reader does.
inline constexpr std::size_t kMaxPictureFileBytes = std::size_t{64} << 20;

} // namespace qv
