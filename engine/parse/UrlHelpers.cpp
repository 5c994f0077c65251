/*
 * Takes URLs apart, finds their base and root, resolves relative references against a base, and
 * turns file URLs into DOS paths. Every test is a byte comparison, with case folded only for A to
 * Z through LowerAscii. Combine uses RootEnd to know which leading part of a URL the dot-segment
 * folding must leave alone, and HtmlServerToDos builds on HtmlToDos and TrimAscii.
 */
#include "engine/parse/UrlHelpers.h"

namespace qv {
namespace {

// Only the start of s is lower-cased, so prefix must already be lower case; a shorter s never
// matches.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && LowerAscii(s.substr(0, prefix.size())) == prefix;
}


// Where the root of a base URL ends (the index of the '/' that starts its path).
std::size_t RootEnd(const std::string& base) {
    std::size_t from = 0;
    if (StartsWithNoCase(base, "file:///")) {
        from = 8;
    } else if (std::size_t s = base.find("://"); s != std::string::npos) {
        from = s + 3;
    }
    const std::size_t slash = base.find('/', from);
    return slash == std::string::npos ? base.size() : slash;
}

} // namespace

std::string TrimAscii(std::string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    // Every byte at or below the space counts as white space; bytes from 0x80 up are kept because
    // of the unsigned cast.
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') {
        ++b;
    }
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') {
        --e;
    }
    return std::string(s.substr(b, e - b));
}

std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        // Only A to Z change, so bytes of multi-byte characters are left as they are.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string GetBase(std::string_view url) {
    std::string u = TrimAscii(url);
    // The query is cut first so that a '/' inside it is never taken for the last path separator.
    if (std::size_t q = u.find('?'); q != std::string::npos) {
        u.resize(q);
    }
    std::size_t from = 0;
    if (std::size_t s = u.find("//"); s != std::string::npos) {
        from = s + 2;
    }
    const std::size_t last = u.rfind('/');
    if (last != std::string::npos && last >= from) {
        return u.substr(0, last + 1);
    }
    return u + '/';
}

bool IsFullUrl(std::string_view url) {
    const std::string_view beforeQuery = url.substr(0, url.find('?'));
    const std::size_t scheme = beforeQuery.find("://");
    const std::size_t slash = beforeQuery.find('/');
    if (scheme != std::string_view::npos && scheme < slash) {
        return true;
    }
    // The mail test looks at the whole URL, query included, not just its start.
    return LowerAscii(url).find("mailto:") != std::string::npos;
}

TUrlParts ParseUrl(std::string_view url) {
    TUrlParts p;
    std::string_view rest;
    // A path rooted by a single '/' has no host; "//host/x" goes on to host parsing.
    if (url.size() >= 1 && url[0] == '/' && !(url.size() >= 2 && url[1] == '/')) {
        p.Scheme = "http";
        p.Path = std::string(url);
        return p;
    }
    if (StartsWithNoCase(url, "http:") && !StartsWithNoCase(url, "http://")) {
        p.Scheme = "http";
        p.Path = std::string(url.substr(5));
        return p;
    }
    if (StartsWithNoCase(url, "mailto:")) {
        p.Scheme = "mailto";
        rest = url.substr(7);
    } else if (std::size_t s = url.find("://"); s != std::string_view::npos) {
        p.Scheme = LowerAscii(url.substr(0, s));
        rest = url.substr(s + 3);
    } else {
        rest = url;
    }
    std::string_view host = rest;
    // The '/' that ends the host stays as the start of Path; with no '/' Path is left empty.
    if (std::size_t slash = rest.find('/'); slash != std::string_view::npos) {
        host = rest.substr(0, slash);
        p.Path = std::string(rest.substr(slash));
    }
    if (std::size_t at = host.rfind('@'); at != std::string_view::npos) {
        const std::string_view user = host.substr(0, at);
        host = host.substr(at + 1);
        const std::size_t colon = user.find(':');
        p.User = std::string(user.substr(0, colon));
        if (colon != std::string_view::npos) {
            p.Password = std::string(user.substr(colon + 1));
        }
    }
    const std::size_t colon = host.find(':');
    p.Host = std::string(host.substr(0, colon));
    if (colon != std::string_view::npos) {
        p.Port = std::string(host.substr(colon + 1));
    }
    return p;
}

std::string Combine(std::string_view baseIn, std::string_view relativeIn) {
    std::string base = TrimAscii(baseIn);
    const std::string rel = TrimAscii(relativeIn);
    if (base.empty() || base.back() != '/') {
        base += '/';
    }
    const std::size_t rootEnd = RootEnd(base);
    const bool isFile = StartsWithNoCase(base, "file:///");
    std::string result;
    std::size_t keep = rootEnd; // dot segments are folded only after this index
    // A reference starting with "//" keeps only the base's scheme, and keep moves to the new root
    // so the new host is never folded.
    if (rel.rfind("//", 0) == 0) {
        if (isFile) {
            result = "file:///" + rel.substr(2);
            keep = RootEnd(result);
        } else {
            const std::size_t colon = base.find(':');
            result = (colon == std::string::npos ? std::string() : base.substr(0, colon + 1)) + rel;
            keep = RootEnd(result);
        }
    } else if (!rel.empty() && rel[0] == '/') {
        result = base.substr(0, rootEnd) + rel;
    } else {
        result = base + rel;
    }
    // Fold the dot segments of the path part.
    std::string head = result.substr(0, keep);
    std::string path = result.substr(std::min(keep, result.size()));
    // Erasing "/." leaves the slash, so "/a/./b" becomes "/a/b".
    for (std::size_t p; (p = path.find("/./")) != std::string::npos;) {
        path.erase(p, 2);
    }
    // In "/dir/sub/../a" p is 8 and prev is 4; erasing seven characters leaves "/dir/a". Only
    // segments followed by '/' match, so a trailing ".." stays.
    for (std::size_t p; (p = path.find("/../")) != std::string::npos;) {
        const std::size_t prev = p == 0 ? std::string::npos : path.rfind('/', p - 1);
        if (prev == std::string::npos) {
            path.erase(p, 3); // nothing above the root: "/../" becomes "/"
        } else {
            path.erase(prev, p + 3 - prev);
        }
    }
    return head + path;
}

std::string HtmlToDos(std::string_view url) {
    std::string out;
    out.reserve(url.size());
    std::size_t i = 0;
    for (; i < url.size(); ++i) {
        if (url[i] != '%') {
            out += url[i];
            continue;
        }
        // A '%' without two hex digits after it stops decoding; it and all that follows are copied
        // unchanged, so "%41%zz" gives "A%zz".
        const int hi = i + 1 < url.size() ? HexDigitValue(url[i + 1]) : -1;
        const int lo = i + 2 < url.size() ? HexDigitValue(url[i + 2]) : -1;
        if (hi < 0 || lo < 0) {
            break; // no more decoding from here on
        }
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    out.append(url.substr(std::min(i, url.size())));
    // Text with no '/' after decoding keeps any prefix and every separator as it is.
    if (out.find('/') == std::string::npos) {
        return out;
    }
    for (std::string_view prefix : {"file:///", "file://", "file:/"}) {
        if (StartsWithNoCase(out, prefix)) {
            out.erase(0, prefix.size());
            break;
        }
    }
    for (char& c : out) {
        if (c == '|') {
            c = ':';
        } else if (c == '/') {
            c = '\\';
        }
    }
    return out;
}

std::string HtmlServerToDos(std::string_view path, std::string_view root) {
    std::string p = TrimAscii(HtmlToDos(path));
    // A single leading '\' is rooted; "\\" starts a server path and is left alone.
    const bool rooted = !p.empty() && p[0] == '\\' && !(p.size() > 1 && p[1] == '\\');
    const bool drive = p.size() > 1 && p[1] == ':';
    if (rooted && !drive) {
        std::string r(root);
        // p brings its own '\': root "C:\site\" with "/docs/a.htm" gives "C:\site\docs\a.htm".
        if (!r.empty() && r.back() == '\\') {
            r.pop_back();
        }
        return r + p;
    }
    return p;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace qv
