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

// A picture larger than this, inflated from the book or read from the book's folder, is
// left out and shows as missing. The decoded-pixel budget bounds what a picture becomes;
// this bounds the bytes held while it is decoded, well below the container's own entry
// bound: 64 MB holds any compressed picture the pixel budget lets through and an
// uncompressed one of 16 million pixels.
inline constexpr std::size_t kMaxPictureBytes = std::size_t{64} << 20;

} // namespace qv
