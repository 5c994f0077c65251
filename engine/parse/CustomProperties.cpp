// Custom properties: recorded by name, put in place of var(...) when a value is read.

#include "engine/parse/CustomProperties.h"

namespace qv {
namespace {

// Beyond these a sheet is hostile or broken, not a theme: the value is dropped.
constexpr int MaxDepth = 8;
constexpr std::size_t MaxLength = 4096;
constexpr std::size_t MaxCount = 4096;
// Uses of var(...) taken for one value: empty values nested deep would otherwise multiply.
constexpr int MaxUses = 1000;

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n')) {
        s.remove_suffix(1);
    }
    return s;
}

// The index of the ')' that closes the parenthesis opened just before `from`, or npos.
std::size_t ClosingParen(std::string_view s, std::size_t from) {
    int open = 1;
    for (std::size_t i = from; i < s.size(); ++i) {
        if (s[i] == '(') {
            ++open;
        } else if (s[i] == ')' && --open == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

} // namespace

void TCustomProperties::Set(std::string_view name, std::string_view value) {
    value = Trim(value);
    if (value.size() > MaxLength) {
        return;
    }
    const auto it = Values.find(std::string(name));
    if (it != Values.end()) {
        it->second = value;
    } else if (Values.size() < MaxCount) {
        Values.emplace(name, value);
    }
}

bool TCustomProperties::Substitute(std::string_view value, std::string& out) const {
    out.clear();
    int uses = 0;
    return SubstituteInto(value, out, 0, uses) && out.size() <= MaxLength;
}

bool TCustomProperties::SubstituteInto(std::string_view value, std::string& out, int depth,
                                       int& uses) const {
    if (depth > MaxDepth) {
        return false;
    }
    std::size_t at = 0;
    for (;;) {
        const std::size_t use = value.find("var(", at);
        if (use == std::string_view::npos) {
            out += value.substr(at);
            return true;
        }
        out += value.substr(at, use - at);
        const std::size_t inner = use + 4;
        const std::size_t close = ClosingParen(value, inner);
        if (close == std::string_view::npos || out.size() > MaxLength || ++uses > MaxUses) {
            return false;
        }
        const std::string_view args = value.substr(inner, close - inner);
        const std::size_t comma = args.find(',');
        const std::string_view name = Trim(args.substr(0, comma));
        const auto it = Values.find(std::string(name));
        if (it != Values.end()) {
            if (!SubstituteInto(it->second, out, depth + 1, uses)) {
                return false;
            }
        } else if (comma != std::string_view::npos) {
            if (!SubstituteInto(Trim(args.substr(comma + 1)), out, depth + 1, uses)) {
                return false;
            }
        } else {
            return false;
        }
        at = close + 1;
    }
}

} // namespace qv
