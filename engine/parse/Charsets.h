#pragma once
// Declared character sets: the names by which a page names its character set, the
// platform character set numbers they stand for, and the code page of each set.

#include <functional>
#include <string_view>

namespace qv {

// Character set numbers that have a meaning of their own.
inline constexpr int ANSI_CHARSET = 0;
inline constexpr int DEFAULT_CHARSET = 1;
inline constexpr int SYMBOL_CHARSET = 2;
inline constexpr int SHIFTJIS_CHARSET = 128;
inline constexpr int EASTEUROPE_CHARSET = 238;
// Markers from the name table that are no platform character set.
inline constexpr int EucJpMarker = 30;
inline constexpr int Iso8859_2Marker = 31;

inline constexpr int CharSetNameRows = 47;

// The set of the first row whose substring occurs in the lower-cased value, searched in
// table order; -1 when no row matches. May return one of the two markers.
int CharSetFromName(std::string_view value);

// The code page of a character set, or -1 when the set is not in the table (the caller
// then keeps its code page). Code page 0 is the system ANSI code page.
int CodePageOfCharSet(int charSet);

// The character set a font of the requested set really gets. The platform can install a
// resolver; without one every set is kept. A request for DEFAULT_CHARSET always keeps it.
using TCharSetResolver = std::function<int(int requested)>;
void SetCharSetResolver(TCharSetResolver resolver);
int RealizeCharSet(int requested);

// The outcome of a declaration such as the CONTENT of a content-type META element.
struct TCharSetChoice {
    bool Found = false; // false: keep the current set and code page
    int CharSet = 0;
    int CodePage = -1;             // -1: keep the current code page
    bool ConvertFromEucJp = false; // the unread rest of the page is EUC-JP: convert it
};
TCharSetChoice InterpretCharSetDeclaration(std::string_view value);

} // namespace qv
