#pragma once
// The desktop's own message icons (error, warning, information, question) as bitmaps, for
// dialogs that draw their icon themselves.

#include <memory>

namespace qv {

class TBitmap;

enum class TStandardIcon { Warning, Error, Information, Question };

// The icon at `size` × `size` pixels with its alpha channel; an empty bitmap when no style
// provides one (no application running).
std::unique_ptr<TBitmap> StandardIconBitmap(TStandardIcon icon, int size);

} // namespace qv
