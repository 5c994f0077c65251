#pragma once
// The defaults step of `qvpack build`: a source without a window template, interface
// texts, contents or configuration gets the built-in ones (BookDefaults.h), and the
// author is told which.

#include "tools/qvpack/BookContent.h"

#include <iosfwd>

namespace qv::pack {

void AddMissingDefaults(TBookContent& content, std::ostream& out);

} // namespace qv::pack
