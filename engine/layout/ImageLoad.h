#pragma once
// The document's image request path: the cache, the application's bitmap and image
// requests, files on disk, decoding by signature, and the placeholder pictures.

#include "engine/layout/ImageObj.h"
#include "platform/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <functional>

#include <memory>
#include <string>
#include <string_view>

namespace qv {

class TBitmap;
class TMemoryStream;
class TSectionList;

// The stream an image request answers with to say the picture comes later.
TMemoryStream& ImageWaitStream();

// The picture of an image object, from the cache or asked for; a waiting object is
// entered in the document's missing-images list. Never throws.
TImagePicture RequestImage(TSectionList& doc, TImageObj& image);
// An awaited picture arrives: every object waiting for it under the name `src` takes it
// (the error picture when `bytes` are no picture) and leaves the missing-images list; the
// picture joins the cache. Returns how many objects took it; `resized` becomes true when
// any of them sizes itself from its picture (the document needs a new layout).
int DeliverImage(TSectionList& doc, const std::string& src, std::string_view bytes,
                 bool& resized);
// An object going away leaves the document's animation and missing-images lists.
void ForgetImage(TSectionList& doc, TImageObj* image);

// A block, cell or list-marker picture (the first frame of an animation); null when it
// cannot be had now, and the caller then drops it.
std::shared_ptr<TBitmap> LoadStillPicture(TSectionList& doc, const std::string& name);

// Decodes a picture by its signature (GIF, BMP, PNG, JPEG); nothing when unrecognised or
// damaged. Single-frame GIFs come as bitmaps.
TImagePicture DecodePicture(std::string_view bytes);

// Picture files larger than this are not read.
inline constexpr std::size_t MaxImageFileBytes = 64u << 20;

// The placeholders: an awaited picture and one that could not be had.
const std::shared_ptr<TBitmap>& WaitPicture();
const std::shared_ptr<TBitmap>& ErrorPicture();

// Advances every animated image painted since the last paint; `invalidate` receives the
// rectangle of each image whose frame changed. Returns whether any did.
bool AnimateImages(TSectionList& doc, std::int64_t now,
                   const std::function<void(const TRect&)>& invalidate);

} // namespace qv
