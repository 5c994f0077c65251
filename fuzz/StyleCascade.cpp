// A rule store built from arbitrary selector keys and values, then a small element stack
// combined against it. Each input line is "selector|property|value"; the last line names
// the elements as "tag.class#id:pseudo" words.

#include "engine/parse/StyleUn.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Keeps empty pieces and always returns at least one. "a||b" gives "a", "" and "b", and a trailing
// separator gives a final empty piece. The views point into the caller's text.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    while (true) {
        const std::size_t p = s.find(sep);
        out.push_back(s.substr(0, p));
        if (p == std::string_view::npos) {
            return out;
        }
        s.remove_prefix(p + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto lines = Split(text, '\n');
    qv::TStyleList styles;
    styles.Initialize(qv::TDefaultStyleSettings{});
    // Every line but the last is a rule, at most 200 of them. Lines that do not split into exactly
    // three parts are skipped. "p|color|red" adds one rule.
    for (std::size_t i = 0; i + 1 < lines.size() && i < 200; ++i) {
        const auto parts = Split(lines[i], '|');
        if (parts.size() == 3) {
            styles.AddModifyProp(parts[0], parts[1], parts[2]);
        }
    }
    qv::TPropStack stack;
    // The bottom record is there first, so stack.Last() has a parent for the first element.
    stack.Add(styles.CreateBottomRecord());
    int depth = 0;
    // Without a newline the whole text is this last line. Repeated spaces still yield empty words,
    // and each becomes an element up to the cap of 50.
    for (std::string_view word : Split(lines.back(), ' ')) {
        if (++depth > 50) {
            break;
        }
        const qv::TSimpleSelector s = qv::TSimpleSelector::Parse(word);
        auto record = std::make_unique<qv::TProperties>();
        // Inherits from the element beneath before combining, so inherited values come from the
        // parent and matched rules override them.
        record->Inherit(s.Tag, *stack.Last());
        qv::TProperties* r = stack.Add(std::move(record));
        r->Combine(styles, s.Tag, s.Class, s.ID, s.Pseudo, {}, nullptr,
                   qv::TAncestors::OfTop(stack));
        (void)r->GetBoxValues(600, 400, r->EmPixels, r->ExPixels);
    }
    return 0;
}
