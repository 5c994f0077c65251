/*
 * Validates UTF-8 and warns when a page's declared charset disagrees with its bytes. Each warning
 * is reported at the line of the declaration that the page scan found.
 */
#include "tools/qvpack/PageCharset.h"

namespace qv::pack {

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        int follow = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            follow = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            follow = 2;
        } else if (c >= 0xF0 && c <= 0xF4) {
            follow = 3;
        } else {
            return false;
        }
        // Fails when the sequence would run past the end, e.g. 0xC3 as the last byte: its index
        // plus one equals the size.
        if (i + static_cast<std::size_t>(follow) >= bytes.size()) {
            return false;
        }
        for (int k = 1; k <= follow; ++k) {
            if ((static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]) & 0xC0) !=
                0x80) {
                return false;
            }
        }
        i += static_cast<std::size_t>(follow) + 1;
    }
    return true;
}

bool LooksLikeUtf8(std::string_view bytes) {
    bool beyondAscii = false;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            beyondAscii = true;
            break;
        }
    }
    return beyondAscii && IsValidUtf8(bytes);
}

void CheckCharset(const TBookEntry& page, const TPageScan& scan, TCheckReport& report) {
    const std::string& declared = scan.DeclaredCharset;
    if (declared.empty()) {
        return;
    }
    // Compared as lower case, which MetaCharset in the page scan produces.
    const bool saysUtf8 = declared == "utf-8" || declared == "utf8";
    const bool bom = page.Bytes.rfind("\xEF\xBB\xBF", 0) == 0;
    if (saysUtf8 && !IsValidUtf8(page.Bytes)) {
        report.Add(
            TSeverity::Warning, "character sets", page.Source, scan.CharsetLine,
            "declares utf-8, but the bytes are not UTF-8 (saved in a single-byte code page?)");
    } else if (!saysUtf8 && (bom || LooksLikeUtf8(page.Bytes)) &&
               declared.rfind("utf-16", 0) != 0) {
        report.Add(TSeverity::Warning, "character sets", page.Source, scan.CharsetLine,
                   "declares " + declared +
                       ", but the bytes are UTF-8: letters beyond ASCII show garbled");
    }
}

} // namespace qv::pack
