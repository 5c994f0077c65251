// Building a section: the parser's operations and the whitespace rules of Finish.

#include "engine/layout/Section.h"
#include "engine/layout/FormControls.h"
#include "engine/layout/InlineBlockObj.h"

#include "engine/layout/SectionList.h"
#include "engine/parse/Attributes.h"
#include "engine/parse/Properties.h"
#include "engine/parse/TextBuffers.h"
#include "engine/parse/UrlHelpers.h"

#include <algorithm>

namespace qv {
namespace {

// Upper-cases ASCII letters and U+00E0 to U+00FE, skipping U+00F7; for example 0xE9 becomes 0xC9.
// Every other character, including U+00DF and U+00FF, comes back unchanged.
char16_t UpperCase(char16_t c) {
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
        return static_cast<char16_t>(c - 0x20);
    }
    return c;
}

// Does the reverse of UpperCase: ASCII capitals and U+00C0 to U+00DE, except U+00D7, move up by
// 0x20.
char16_t LowerCase(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return static_cast<char16_t>(c + 0x20);
    }
    return c;
}

TTextAlign AlignOf(const TPropValue& v) {
    if (v.Is("right")) {
        return TTextAlign::Right;
    }
    if (v.Is("center")) {
        return TTextAlign::Center;
    }
    // Any value other than right, center or justify falls back to Left.
    return v.Is("justify") ? TTextAlign::Justify : TTextAlign::Left;
}

// Only link runs are on the list, and a run being replaced or merged is one of the newest,
// so the search starts at the end: building a page with many links stays linear.
void RemoveLink(TSectionList* document, TFontObj* run) {
    if (document == nullptr || run == nullptr || !run->UrlTarget) {
        return;
    }
    auto& links = document->LinkList;
    const auto found = std::find(links.rbegin(), links.rend(), run);
    if (found != links.rend()) {
        // std::next(found).base() gives the forward iterator of the same element, so only the last
        // matching entry is erased.
        links.erase(std::next(found).base());
    }
}

} // namespace

TSection::TSection(TSectionList* document, TCellBasic*, TProperties& props,
                   const TUrlTarget* currentUrl, const TAttributeList* attributes,
                   bool firstLineIndent)
    : TSectionBase(document) {
    // The first run starts at offset 0. When the section opens inside a link, that run carries the
    // link's target and is listed with the document.
    TFontObj* run = Fonts.Add(std::make_unique<TFontObj>(this, props, 0));
    if (currentUrl != nullptr && !currentUrl->Url.empty()) {
        run->UrlTarget = std::make_unique<TUrlTarget>(*currentUrl);
        run->HasLinkFonts = props.HasLinkFonts;
        run->LinkFonts = props.LinkFonts;
        if (document != nullptr) {
            document->LinkList.push_back(run);
        }
    }
    if (attributes != nullptr) {
        for (const auto& a : *attributes) {
            if (a->Name == "CLEAR") {
                const std::string v = LowerAscii(a->Value);
                // left gives 1, right gives 2 and any other value gives 3. A clear in the style,
                // read next, overrides it.
                ClearAttr = v == "left" ? 1 : v == "right" ? 2 : 3;
            }
        }
        ID = attributes->GetID();
        if (!ID.empty() && document != nullptr) {
            // The entry is cleared again by Unregister or the destructor, but only while it still
            // names this section.
            document->IDNameList.AddObject(ID, this);
        }
    }
    if (const auto clear = props.GetClear()) {
        ClearAttr = static_cast<int>(*clear);
    }
    Justify = AlignOf(props[TPropIndex::TextAlign]);
    BreakWord = props[TPropIndex::WordWrap].Is("break-word");
    LineHeight = props.GetLineHeight(run->FontHeight);
    if (firstLineIndent) {
        FirstLineIndent = props.GetTextIndent(IndentIsPercent);
        if (IndentIsPercent) {
            // A percentage indent is capped at 90, so 120 becomes 90.
            FirstLineIndent = std::min(FirstLineIndent, 90);
        }
    }
    TextTransform = props.GetTextTransform();
    SmallCaps = props.GetFontVariant() == "small-caps";
}

// The copy takes the text, break flags and compressed source positions, but not the lines or the
// width cache, so it must be laid out before it is painted.
TSection::TSection(TSectionList* document, const TSection& source)
    : TSectionBase(document, source), Buff(source.Buff), Brk(source.Brk), XP(source.XP),
      Justify(source.Justify), ClearAttr(source.ClearAttr), LineHeight(source.LineHeight),
      FirstLineIndent(source.FirstLineIndent), IndentIsPercent(source.IndentIsPercent),
      BreakWord(source.BreakWord), AnchorName(source.AnchorName) {
    SectionNumber = source.SectionNumber;
    for (const TFontObj* run : Ptrs(source.Fonts)) {
        // Each run is rebuilt for this section, and link runs join the new document's link list.
        TFontObj* copy = Fonts.Add(std::make_unique<TFontObj>(this, *run));
        if (copy->IsLink() && document != nullptr) {
            document->LinkList.push_back(copy);
        }
    }
    for (const TFloatingObj* obj : Ptrs(source.Images)) {
        // An inline block's content belongs to the document it is painted in.
        if (const auto* box = dynamic_cast<const TInlineBlockObj*>(obj)) {
            Images.Add(std::make_unique<TInlineBlockObj>(document, *box));
        } else {
            Images.Add(obj->Clone());
        }
    }
    // The pointers are copied as they are, so both sections refer to the same controls, which
    // their form owns.
    FormControls = source.FormControls;
}

TSection::~TSection() {
    // Link runs leave the document's list (it is emptied first when the whole document goes).
    if (Document != nullptr && !Document->LinkList.empty()) {
        for (TFontObj* run : Ptrs(Fonts)) {
            RemoveLink(Document, run);
        }
    }
}

std::unique_ptr<TSectionBase> TSection::Duplicate(TSectionList* document) const {
    return std::make_unique<TSection>(document, *this);
}

void TSection::Unregister() {
    for (TFontObj* run : Ptrs(Fonts)) {
        RemoveLink(Document, run);
    }
    // The ID entry is cleared only if it still names this section.
    if (!ID.empty() && Document != nullptr && Document->IDNameList.Find(ID) == this) {
        Document->IDNameList.AddObject(ID, nullptr);
    }
}

void TSection::AddText(const TokenObj& token) {
    // One flag serves the whole token. Inside NOBR or in PRE text no character may break;
    // otherwise every character is a break candidate.
    const char flag = (NoBreak || dynamic_cast<TPreFormated*>(this) != nullptr) ? BrkNo : BrkYes;
    const std::u16string_view text = token.Text();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (SmallCaps && OnSmallCaps) {
            // Letters that change under upper-casing show small; spaces and digits keep
            // the size of the letters before them.
            const char16_t upper = UpperCase(c);
            const bool changed = upper != c;
            const bool neutral = c == u' ' || (c >= u'0' && c <= u'9');
            // For example, with small caps "Ab 1c" runs like this: 'A' does not change, so nothing
            // opens; 'b' changes and opens small; ' ' and '1' are neutral; 'c' keeps small open.
            // All five characters are stored upper-cased.
            if (changed && !SmallActive) {
                SmallActive = true;
                OnSmallCaps(true);
            } else if (!changed && !neutral && SmallActive) {
                SmallActive = false;
                OnSmallCaps(false);
            }
            c = upper;
        } else if (TextTransform == 1) {
            c = UpperCase(c);
        } else if (TextTransform == 2) {
            c = LowerCase(c);
        }
        Buff.push_back(c);
        Brk.push_back(flag);
    }
    // Compact indexes SIndexList by character offset, so it needs a source position for each
    // character added here.
    token.AppendPositions(SIndexList);
}

void TSection::AddChar(char16_t ch, int sourcePosition) {
    TokenObj token;
    token.AddUnicodeChar(ch, sourcePosition);
    // A single character goes through a token so that it gets the same case handling and break
    // flag as text.
    AddText(token);
}

void TSection::ChangeFont(TProperties& props) {
    auto run = std::make_unique<TFontObj>(this, props, static_cast<int>(Buff.size()));
    TFontObj* last = Fonts.Last();
    // A font change inside a link keeps the link: the new run copies the last run's target and
    // takes the link fonts from the new properties.
    if (last != nullptr && last->UrlTarget) {
        run->UrlTarget = std::make_unique<TUrlTarget>(*last->UrlTarget);
        if (run->IsLink()) {
            run->HasLinkFonts = props.HasLinkFonts;
            run->LinkFonts = props.LinkFonts;
        }
    }
    TextTransform = props.GetTextTransform();
    SmallCaps = props.GetFontVariant() == "small-caps";
    PushFontRun(std::move(run));
}

void TSection::HRef(bool start, TProperties& props, const TUrlTarget& url) {
    // Both ends of a link open a run at the current length. An end, or a start with an empty URL,
    // gives a run with no target, which ChangeFont then does not carry on.
    auto run = std::make_unique<TFontObj>(this, props, static_cast<int>(Buff.size()));
    if (start && !url.Url.empty()) {
        run->UrlTarget = std::make_unique<TUrlTarget>(url);
        run->HasLinkFonts = props.HasLinkFonts;
        run->LinkFonts = props.LinkFonts;
    }
    TextTransform = props.GetTextTransform();
    PushFontRun(std::move(run));
}

void TSection::PushFontRun(std::unique_ptr<TFontObj> run) {
    // A run that never got a character gives way to the new one.
    TFontObj* last = Fonts.Last();
    // For example, a ChangeFont and then an HRef, both at length 5: the first run never got a
    // character, so it is unlisted and deleted before the HRef run is added.
    if (last != nullptr && last->Pos == static_cast<int>(Buff.size())) {
        RemoveLink(Document, last);
        Fonts.Delete(Fonts.Count() - 1);
    }
    TFontObj* added = Fonts.Add(std::move(run));
    if (added->IsLink() && Document != nullptr) {
        Document->LinkList.push_back(added);
    }
}

TFloatingObj* TSection::AddFloatingObj(std::unique_ptr<TFloatingObj> object, int sourcePosition) {
    // Pos is set before the placeholder is pushed, so it is the placeholder's own index. Because
    // objects are only appended, Images stays sorted by Pos, which ObjectAt relies on.
    object->Pos = static_cast<int>(Buff.size());
    TFloatingObj* added = Images.Add(std::move(object));
    Buff.push_back(ImageChar);
    Brk.push_back(NoBreak ? BrkNo : BrkYes);
    SIndexList.push_back(sourcePosition);
    return added;
}

void TSection::AddWbr() {
    // A WBR before any character is ignored. The flag overwrites even BrkNo, which is how a break
    // becomes possible inside NOBR.
    if (!Brk.empty()) {
        Brk.back() = BrkWbr;
    }
}

namespace {

// Removes the characters not kept, in one pass, and moves font runs and objects with
// them; runs that come to start at the same offset merge (the earlier one goes).
void Compact(TSection& s, const std::vector<char>& keep) {
    const std::size_t n = s.Buff.size();
    // Each old offset maps to the new offset of the next kept character, with one extra slot for
    // the end. For example, keep 1,1,0,1 gives 0,1,2,2,3.
    std::vector<int> newIndex(n + 1);
    std::size_t j = 0;
    for (std::size_t i = 0; i < n; ++i) {
        newIndex[i] = static_cast<int>(j);
        if (keep[i] != 0) {
            s.Buff[j] = s.Buff[i];
            s.Brk[j] = s.Brk[i];
            s.SIndexList[j] = s.SIndexList[i];
            ++j;
        }
    }
    newIndex[n] = static_cast<int>(j);
    // When nothing was removed, runs, objects and controls keep their offsets.
    if (j == n) {
        return;
    }
    s.Buff.resize(j);
    s.Brk.resize(j);
    s.SIndexList.resize(j);
    for (TFontObj* run : Ptrs(s.Fonts)) {
        run->Pos = newIndex[static_cast<std::size_t>(std::clamp(run->Pos, 0, static_cast<int>(n)))];
    }
    // The walk goes from the end, so after deleting k-1 the next pair to test sits in place. Of
    // two runs at one offset, the earlier one has no characters left.
    for (std::size_t k = s.Fonts.Count(); k-- > 1;) {
        if (s.Fonts[k - 1]->Pos == s.Fonts[k]->Pos) {
            RemoveLink(s.Document, s.Fonts[k - 1]);
            s.Fonts.Delete(k - 1);
        }
    }
    // No pass of Finish removes an object placeholder, so each mapped Pos still points at its
    // object.
    for (TFloatingObj* obj : Ptrs(s.Images)) {
        obj->Pos = newIndex[static_cast<std::size_t>(std::clamp(obj->Pos, 0, static_cast<int>(n)))];
    }
    RemapControlOffsets(s, newIndex);
}

TFloatingObj* ObjectAt(const TSection& s, int pos) {
    // Binary search over Images sorted by Pos; it returns null unless an object sits exactly at
    // pos.
    auto it = std::lower_bound(s.Images.begin(), s.Images.end(), pos,
                               [](const auto& o, int p) { return o->Pos < p; });
    return (it != s.Images.end() && (*it)->Pos == pos) ? it->get() : nullptr;
}

} // namespace

void TSection::AppendFinalSpace(int sourcePosition) {
    const int end = static_cast<int>(Buff.size());
    Buff.push_back(u' ');
    Brk.push_back(BrkYes);
    SIndexList.push_back(sourcePosition);
    TFontObj* last = Fonts.Last();
    // A last run with no characters yet moves behind the new space, so the space keeps the font of
    // the text before it. At end 0 there is no earlier text, and the run stays.
    if (last != nullptr && last->Pos == end && end > 0) {
        last->Pos = end + 1;
    }
}

// Each pass marks characters in keep and compacts before the next pass, so each pass sees the text
// the one before left. Order matters: in "x", space, soft hyphen, space, "y", removing the hyphen
// makes the two spaces adjacent, and the next pass collapses them.
void TSection::Finish(int sourcePosition) {
    std::vector<char> keep;
    auto reset = [&] { keep.assign(Buff.size(), 1); };
    const auto n = [&] { return Buff.size(); };

    // Leading spaces.
    reset();
    // Only spaces at the very start go; a placeholder or a break character there ends the scan.
    for (std::size_t i = 0; i < n() && Buff[i] == u' '; ++i) {
        keep[i] = 0;
    }
    Compact(*this, keep);

    // Soft hyphens leave a break opportunity on the character before them.
    reset();
    {
        std::ptrdiff_t prev = -1; // the last kept character
        for (std::size_t i = 0; i < n(); ++i) {
            if (Buff[i] != SoftHyphen) {
                prev = static_cast<std::ptrdiff_t>(i);
                continue;
            }
            keep[i] = 0;
            // Consecutive soft hyphens mark the same character. A character inside NOBR keeps
            // BrkNo, and a soft hyphen at the start marks nothing.
            if (prev >= 0 && Brk[static_cast<std::size_t>(prev)] != BrkNo) {
                Brk[static_cast<std::size_t>(prev)] = BrkSoftHyphen;
            }
        }
    }
    Compact(*this, keep);

    // Runs of spaces collapse to one.
    reset();
    {
        std::ptrdiff_t prev = -1; // the last kept character
        for (std::size_t i = 0; i < n(); ++i) {
            // Of two adjacent spaces the later one normally goes. When the earlier one may not
            // break, the earlier one goes instead, so the space that stays can break.
            if (Buff[i] == u' ' && prev >= 0 && Buff[static_cast<std::size_t>(prev)] == u' ') {
                if (Brk[static_cast<std::size_t>(prev)] != BrkNo) {
                    keep[i] = 0;
                    continue;
                }
                keep[static_cast<std::size_t>(prev)] = 0;
            }
            prev = static_cast<std::ptrdiff_t>(i);
        }
    }
    Compact(*this, keep);

    // A space after a floating object.
    reset();
    // Only a floating object drops the space after it; an inline object keeps it.
    for (std::size_t i = 0; i + 1 < n(); ++i) {
        if (Buff[i] == ImageChar && Buff[i + 1] == u' ') {
            const TFloatingObj* obj = ObjectAt(*this, static_cast<int>(i));
            if (obj != nullptr && obj->IsFloat()) {
                keep[i + 1] = 0;
            }
        }
    }
    Compact(*this, keep);

    // Spaces next to line breaks.
    reset();
    // Spaces on both sides of a break go; after the collapse pass there is at most one on each
    // side.
    for (std::size_t i = 0; i < n(); ++i) {
        if (Buff[i] == BreakChar) {
            if (i > 0 && Buff[i - 1] == u' ') {
                keep[i - 1] = 0;
            }
            if (i + 1 < n() && Buff[i + 1] == u' ') {
                keep[i + 1] = 0;
            }
        }
    }
    Compact(*this, keep);

    // A trailing line break, then a trailing space.
    if (n() > 1 && Buff.back() == BreakChar) {
        reset();
        keep.back() = 0;
        Compact(*this, keep);
    }
    if (n() > 1 && Buff.back() == u' ') {
        reset();
        keep.back() = 0;
        Compact(*this, keep);
    }

    // Every non-empty section ends in one space (but a lone line break stays alone).
    if (!Buff.empty() && !(Buff.size() == 1 && Buff[0] == BreakChar) && Buff.back() != u' ') {
        AppendFinalSpace(sourcePosition);
    }
    BuildIndexList();
}

// Compresses the positions into one pair per jump: positions 10,11,12,20,21 give {0,10} and
// {3,20}. The per-character list is then freed, so this must follow every change to Buff.
void TSection::BuildIndexList() {
    XP.clear();
    for (std::size_t i = 0; i < SIndexList.size(); ++i) {
        if (i == 0 || SIndexList[i] != SIndexList[i - 1] + 1) {
            XP.push_back({static_cast<int>(i), SIndexList[i]});
        }
    }
    SIndexList.clear();
    SIndexList.shrink_to_fit();
    // Only non-empty sections take a number from the document's count.
    if (!Buff.empty() && Document != nullptr) {
        SectionNumber = ++Document->SectionCount;
    }
}

void TPreFormated::Finish(int) {
    // PRE text keeps all its spaces and breaks. Only the closing space is added, at the source
    // position after the last character, or at 0 when the section is empty.
    const int previous = SIndexList.empty() ? 0 : SIndexList.back() + 1;
    AppendFinalSpace(previous);
    BuildIndexList();
}

std::unique_ptr<TSectionBase> TPreFormated::Duplicate(TSectionList* document) const {
    return std::make_unique<TPreFormated>(document, *this);
}

} // namespace qv
