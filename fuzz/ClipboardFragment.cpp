// The HTML copy of a selection from a hostile page: the first four bytes choose the
// selection's start and end source positions (past the end and "none" included), the rest
// is the page. The fragment and its header must come out whole, with the markers in order
// and the header's offsets inside the result.

#include "engine/layout/ClipboardHtml.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    const int a = data[0] | (data[1] << 8);
    const int b = data[2] | (data[3] << 8);
    const std::string source(reinterpret_cast<const char*>(data + 4), size - 4);
    const int span = static_cast<int>(source.size()) + 3;
    const int start = a % span - 1;
    const int end = b % span - 2; // -2 and -1: no end position
    const int codePage = (data[0] & 1) != 0 ? 65001 : 1252;
    const std::string fragment =
        qv::MakeHtmlClipboardFragment(source, start, end, "Arial", 10, codePage);
    const std::size_t s = fragment.find("<!--StartFragment-->");
    const std::size_t e = fragment.rfind("<!--EndFragment-->");
    if (s == std::string::npos || e == std::string::npos || s > e) {
        std::abort();
    }
    const std::string clip = qv::AddHtmlClipboardHeader(fragment, source.substr(0, 16));
    if (clip.size() < fragment.size() ||
        clip.compare(clip.size() - fragment.size(), fragment.size(), fragment) != 0) {
        std::abort();
    }
    return 0;
}
