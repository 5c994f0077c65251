/*
 * Converts between Windows-numbered code pages and UTF-16 through ICU. Every public function gets
 * its converter from Converter, which maps the number through Resolve and opens it by a KnownName
 * entry or by the windows-/ibm-/cp- aliases in OpenConverter. Converter then caches the result per
 * thread and resets it before each use. The system code page is one atomic shared by all threads,
 * and CP_ACP is read through it at each lookup. Plain ASCII input skips ICU unless the code page
 * is 16-bit or shifting.
 */
#include "platform/CodePage.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>

namespace qv {
namespace {

// Read by Resolve for CP_ACP and 3; stays 1252 until SetSystemCodePage stores another number.
std::atomic<int> g_systemCodePage{1252};

// ICU names for the Windows code page numbers that have no "windows-N" or "ibm-N" alias.
const char* KnownName(int cp) {
    switch (cp) {
    case 437:
        return "ibm-437";
    case 1200:
        return "UTF-16LE";
    case 1201:
        return "UTF-16BE";
    case 1361:
        return "ibm-1363"; // Korean Johab has no ICU table; the KSC superset is closest
    case 10000:
        return "macintosh";
    case 20127:
        return "US-ASCII";
    case 20866:
        return "KOI8-R";
    case 21866:
        return "KOI8-U";
    case 20932:
        return "EUC-JP";
    case 50220:
        return "ISO-2022-JP";
    case 51932:
        return "EUC-JP";
    case 51936:
        return "EUC-CN";
    case 51949:
        return "EUC-KR";
    case 54936:
        return "GB18030";
    case 65000:
        return "UTF-7";
    case 65001:
        return "UTF-8";
    default:
        break;
    }
    // The range maps by offset, e.g. 28592 gives iso[1], "ISO-8859-2".
    if (cp >= 28591 && cp <= 28606) {
        static const char* iso[] = {"ISO-8859-1",  "ISO-8859-2",  "ISO-8859-3",  "ISO-8859-4",
                                    "ISO-8859-5",  "ISO-8859-6",  "ISO-8859-7",  "ISO-8859-8",
                                    "ISO-8859-9",  "ISO-8859-10", "ISO-8859-11", "ISO-8859-12",
                                    "ISO-8859-13", "ISO-8859-14", "ISO-8859-15", "ISO-8859-16"};
        return iso[cp - 28591];
    }
    return nullptr;
}

int Resolve(int cp) {
    // 3 is read the same as CP_ACP.
    if (cp == CP_ACP || cp == 3) {
        return g_systemCodePage.load();
    }
    if (cp == CP_OEMCP) {
        return 437;
    }
    if (cp == CP_MACCP) {
        return 10000;
    }
    return cp;
}

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Named code pages get one attempt; others try windows-N, ibm-N and cpN in that order, e.g. 936
// tries "windows-936" first. Returns null when every name fails.
UConverter* OpenConverter(int cp) {
    UErrorCode err = U_ZERO_ERROR;
    if (const char* name = KnownName(cp)) {
        UConverter* c = ucnv_open(name, &err);
        return U_SUCCESS(err) ? c : nullptr;
    }
    const std::string candidates[] = {"windows-" + std::to_string(cp), "ibm-" + std::to_string(cp),
                                      "cp" + std::to_string(cp)};
    for (const auto& name : candidates) {
        // ICU calls do nothing when entered with a failure code, so err is cleared before each
        // try.
        err = U_ZERO_ERROR;
        UConverter* c = ucnv_open(name.c_str(), &err);
        if (U_SUCCESS(err) && c != nullptr) {
            return c;
        }
    }
    return nullptr;
}

// Converters are not thread-safe, and opening one costs far more than a short
// conversion, so each thread keeps the ones it has used. A null entry remembers that a
// code page is not available.
UConverter* Converter(int codePage) {
    thread_local std::map<int, ConverterPtr> cache;
    // The cache is keyed by the resolved number, so CP_ACP and the system's own number share one
    // converter, and after SetSystemCodePage CP_ACP reaches the new entry.
    const int cp = Resolve(codePage);
    auto it = cache.find(cp);
    if (it == cache.end()) {
        it = cache.emplace(cp, ConverterPtr(OpenConverter(cp))).first;
    }
    if (it->second) {
        // Clears any shift state or partial sequence left by this thread's previous conversion.
        ucnv_reset(it->second.get());
    }
    return it->second.get();
}

bool IsSingleByteAscii(std::string_view bytes) {
    for (unsigned char c : bytes) {
        if (c >= 0x80) {
            return false;
        }
    }
    return true;
}

} // namespace

int SystemCodePage() {
    return g_systemCodePage.load();
}

void SetSystemCodePage(int codePage) {
    // Numbers 0 to 2 and code pages that cannot be opened are ignored, and the previous value
    // stays.
    if (codePage > 2 && IsCodePageSupported(codePage)) {
        g_systemCodePage.store(codePage);
    }
}

bool IsCodePageSupported(int codePage) {
    return Converter(codePage) != nullptr;
}

bool ReadsAsciiAsIs(int codePage) {
    // Text is decoded run by run in one code page, so the last answer is nearly always
    // the one asked for again.
    thread_local int lastCodePage = -1;
    thread_local int lastSystemCodePage = -1;
    thread_local bool lastAnswer = false;
    // The system code page is part of the cached key because the answer for CP_ACP changes with
    // it.
    if (codePage != lastCodePage || g_systemCodePage.load() != lastSystemCodePage) {
        const int cp = Resolve(codePage);
        // UTF-16 (1200, 1201), UTF-7 (65000) and ISO-2022-JP (50220) are excluded because in them
        // ASCII bytes do not map one-to-one.
        lastAnswer = cp != 1200 && cp != 1201 && cp != 65000 && cp != 50220 &&
                     Converter(codePage) != nullptr;
        lastCodePage = codePage;
        lastSystemCodePage = g_systemCodePage.load();
    }
    return lastAnswer;
}

bool TryDecodeCodePage(std::string_view bytes, int codePage, std::u16string& out) {
    out.clear();
    UConverter* conv = Converter(codePage);
    if (conv == nullptr) {
        return false;
    }
    if (bytes.empty()) {
        return true;
    }
    const int cp = Resolve(codePage);
    // Plain ASCII reads the same in every code page this system meets except the
    // 16-bit and 7-bit shifting ones; skip ICU for it.
    if (cp != 1200 && cp != 1201 && cp != 65000 && cp != 50220 && IsSingleByteAscii(bytes)) {
        // Each byte below 0x80 widens to the same UTF-16 unit, e.g. "Ab" becomes u"Ab".
        out.assign(bytes.begin(), bytes.end());
        return true;
    }
    // Two units per byte plus two is the first guess; on overflow ICU reports the needed length in
    // n, and after a reset the conversion reruns with n plus one.
    out.resize(bytes.size() * 2 + 2);
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = ucnv_toUChars(conv, out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                              static_cast<int32_t>(bytes.size()), &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(static_cast<size_t>(n) + 1);
        err = U_ZERO_ERROR;
        ucnv_reset(conv);
        n = ucnv_toUChars(conv, out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                          static_cast<int32_t>(bytes.size()), &err);
    }
    // The not-terminated warning only means the output filled the buffer exactly; n is still
    // correct, so it counts as success.
    if (U_FAILURE(err) && err != U_STRING_NOT_TERMINATED_WARNING) {
        out.clear();
        return false;
    }
    out.resize(static_cast<size_t>(n));
    return true;
}

std::u16string DecodeCodePage(std::string_view bytes, int codePage) {
    std::u16string out;
    if (!TryDecodeCodePage(bytes, codePage, out)) {
        // The fallback's result is ignored; if the system code page fails too, out stays empty.
        TryDecodeCodePage(bytes, CP_ACP, out);
    }
    return out;
}

std::string EncodeCodePage(std::u16string_view text, int codePage) {
    UConverter* conv = Converter(codePage);
    if (conv == nullptr) {
        // If the system code page cannot be opened either, the empty string is returned below.
        conv = Converter(CP_ACP);
    }
    std::string out;
    if (text.empty() || conv == nullptr) {
        return out;
    }
    UErrorCode err = U_ZERO_ERROR;
    // Unmappable characters become '?'; err is cleared afterwards so that a failure here does not
    // stop the conversion.
    ucnv_setSubstChars(conv, "?", 1, &err);
    err = U_ZERO_ERROR;
    // Four bytes per unit plus four is the first guess, with the same overflow retry as in
    // decoding.
    out.resize(text.size() * 4 + 4);
    int32_t n = ucnv_fromUChars(conv, out.data(), static_cast<int32_t>(out.size()), text.data(),
                                static_cast<int32_t>(text.size()), &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(static_cast<size_t>(n) + 1);
        err = U_ZERO_ERROR;
        ucnv_reset(conv);
        n = ucnv_fromUChars(conv, out.data(), static_cast<int32_t>(out.size()), text.data(),
                            static_cast<int32_t>(text.size()), &err);
    }
    if (U_FAILURE(err) && err != U_STRING_NOT_TERMINATED_WARNING) {
        return {};
    }
    out.resize(static_cast<size_t>(n));
    return out;
}

std::size_t CharByteLength(std::string_view bytes, int codePage) {
    if (bytes.empty()) {
        return 0;
    }
    // A byte below 0x80 counts as a whole character without consulting a converter.
    if (static_cast<unsigned char>(bytes[0]) < 0x80) {
        return 1;
    }
    UConverter* conv = Converter(codePage);
    // Unsupported and single-byte code pages count one byte; otherwise ICU reads one character,
    // e.g. "\xC3\xA9" in 65001 moves source by 2.
    if (conv == nullptr || ucnv_getMaxCharSize(conv) == 1) {
        return 1;
    }
    const char* source = bytes.data();
    const char* limit = bytes.data() + bytes.size();
    UErrorCode err = U_ZERO_ERROR;
    ucnv_getNextUChar(conv, &source, limit, &err);
    const auto used = static_cast<std::size_t>(source - bytes.data());
    // If ICU consumed nothing, 1 is returned so that callers stepping through the bytes still
    // advance.
    return used == 0 ? 1 : used;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    TryDecodeCodePage(text, CP_UTF8, out);
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    return EncodeCodePage(text, CP_UTF8);
}

} // namespace qv
