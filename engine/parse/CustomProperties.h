#pragma once
// Custom properties ("--name: value") and their use through var(--name, fallback), as
// today's documentation themes write their colours and fonts. The values are taken at
// the point a sheet is read, from every custom property seen so far in the page's
// sheets, whatever the rule that set it: themes set them once on ":root" and read them
// everywhere, which this covers without a per-element cascade of them.

#include <string>
#include <string_view>
#include <unordered_map>

namespace qv {

class TCustomProperties {
public:
    // The last value given wins, as later rules win over earlier ones on ":root".
    void Set(std::string_view name, std::string_view value);
    void Clear() { Values.clear(); }
    bool Empty() const { return Values.empty(); }

    // `value` with each var(...) replaced by the custom property it names, or by its
    // fallback; false when one names nothing known and has no fallback (the declaration
    // is then dropped, as a browser treats it as not given). Substitution nests a few
    // levels and the result is bounded, so a property that names itself ends.
    bool Substitute(std::string_view value, std::string& out) const;

private:
    bool SubstituteInto(std::string_view value, std::string& out, int depth, int& uses) const;
    std::unordered_map<std::string, std::string> Values;
};

} // namespace qv
