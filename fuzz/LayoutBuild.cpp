// The document model under arbitrary building orders: the bytes choose blocks, list items,
// rules, text with every placeholder and break flag, objects and fonts, then the document is
// laid out at widths the bytes choose (including none at all) and dumped.

#include "engine/layout/Htmlsubs.h"
#include "engine/layout/LayoutDump.h"
#include "engine/parse/EngineSettings.h"
#include "engine/parse/TextBuffers.h"
#include "platform/TextMetrics.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qv;

// Hands out the input one byte at a time. Past the end, Byte returns 0 and Pos stays put, so the
// builder keeps making choices, all zero, once the bytes run out. With 3 bytes, a fourth Byte()
// gives 0.
class TReader {
public:
    TReader(const std::uint8_t* data, std::size_t size) : Data(data), Size(size) {}
    bool More() const { return Pos < Size; }
    int Byte() { return Pos < Size ? Data[Pos++] : 0; }
    // Reads the next byte as a two's-complement value, so 200 comes back as -56 and 0 past the
    // end.
    int Signed() { return static_cast<std::int8_t>(Byte()); }

private:
    const std::uint8_t* Data;
    std::size_t Size;
    std::size_t Pos = 0;
};

// A byte picks an entry modulo the ten entries: byte 13 gives index 3, "auto". Negative,
// percentage, em and very large lengths are all reachable.
const char* const Lengths[] = {"0", "5px", "-10px", "auto", "50%", "120px", "2em", "100%", "1e9px", "-200%"};
const char* const Floats[] = {"none", "left", "right"};
const char* const Clears[] = {"none", "left", "right", "both"};
const char* const Positions[] = {"static", "relative", "absolute"};
const char* const Aligns[] = {"left", "center", "right", "justify"};
// A character byte picks modulo these twelve entries, so byte 6 gives the soft hyphen U+00AD. The
// entries include spaces, a hyphen, a no-break space, a CJK ideograph and two control codes.
const char16_t Alphabet[] = {u'a', u'b', u' ', u' ', u'-', u'?', 0x00AD, 8, 0x00A0, 0x4E00, 2, u'W'};

// The first byte read is a mask. Each set bit adds one group of properties, in bit order, and each
// group reads its own further bytes. Mask 5 sets margin-top and margin-bottom, then float and
// clear. The record is owned by store, and sections keep the returned reference.
TProperties& NewProps(std::vector<std::unique_ptr<TProperties>>& store, TReader& in,
                      const char* tag) {
    auto p = std::make_unique<TProperties>();
    p->DefFontName = "Times New Roman";
    p->DefFontSize = 12;
    p->ElemTag = tag;
    const int mask = in.Byte();
    auto length = [&] { return Lengths[static_cast<std::size_t>(in.Byte()) % std::size(Lengths)]; };
    if (mask & 1) {
        p->SetByName("margin-top", length());
        p->SetByName("margin-bottom", length());
    }
    if (mask & 2) {
        p->SetByName("width", length());
        p->SetByName("margin-left", length());
        p->SetByName("margin-right", length());
    }
    if (mask & 4) {
        p->SetByName("float", Floats[static_cast<std::size_t>(in.Byte()) % 3]);
        p->SetByName("clear", Clears[static_cast<std::size_t>(in.Byte()) % 4]);
    }
    if (mask & 8) {
        p->SetByName("position", Positions[static_cast<std::size_t>(in.Byte()) % 3]);
        p->SetByName("top", length());
        p->SetByName("left", length());
        p->SetByName("right", length());
    }
    if (mask & 16) {
        p->SetByName("height", length());
        p->SetByName("overflow", (in.Byte() & 1) ? "hidden" : "visible");
        p->SetByName("padding-left", length());
    }
    if (mask & 32) {
        p->SetByName("text-align", Aligns[static_cast<std::size_t>(in.Byte()) % 4]);
        p->SetByName("text-indent", length());
        p->SetByName("line-height", length());
    }
    if (mask & 64) {
        p->SetByName("word-wrap", (in.Byte() & 1) ? "break-word" : "normal");
        p->SetByName("font-size", (in.Byte() & 1) ? "30pt" : "6pt");
        p->SetByName("letter-spacing", length());
    }
    if (mask & 128) {
        p->SetByName("display", (in.Byte() & 1) ? "none" : "block");
        p->SetByName("z-index", (in.Byte() & 1) ? "-3" : "4");
    }
    // The record lives on the heap behind a unique_ptr, so the reference returned below stays
    // valid when store reallocates, until the entry point returns.
    store.push_back(std::move(p));
    return *store.back();
}

// Adds up to 39 characters (count byte % 40) and stops early when input runs out. Bytes 252 to 255
// are controls, and any other byte is a character. pos is shared across all sections, so text and
// object positions keep increasing through the whole document.
void AddText(TSection& s, TReader& in, std::vector<std::unique_ptr<TProperties>>& store, int& pos) {
    const int count = in.Byte() % 40;
    for (int i = 0; i < count && in.More(); ++i) {
        const int b = in.Byte();
        if (b == 255) {
            s.ChangeFont(NewProps(store, in, "span"));
        } else if (b == 254) {
            auto obj = std::make_unique<TFloatingObj>();
            // Align takes 0 to 6, the width is up to 765 (255 * 3) and each spacing is 0 to 40.
            obj->Align = in.Byte() % 7;
            obj->SpecWidth = in.Byte() * 3;
            obj->SpecHeight = in.Byte();
            obj->PercentWidth = (in.Byte() & 1) != 0;
            obj->HSpaceL = obj->HSpaceR = in.Byte() % 41;
            obj->VSpaceT = obj->VSpaceB = in.Byte() % 41;
            s.AddFloatingObj(std::move(obj), pos++);
        } else if (b == 253) {
            s.AddWbr();
        } else if (b == 252) {
            // Toggles within the section, so later characters and breaks see the flipped value.
            s.NoBreak = !s.NoBreak;
        } else {
            TokenObj t;
            t.AddUnicodeChar(Alphabet[static_cast<std::size_t>(b) % std::size(Alphabet)], pos++);
            s.AddText(t);
        }
    }
    // Closes the section at the position just after its last character or object.
    s.Finish(pos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetScreenPixelsPerInch(96);
    static TFixedTextMetrics metrics;
    TScopedTextMetrics scoped(metrics);
    TReader in(data, size);
    std::vector<std::unique_ptr<TProperties>> store;
    TSectionList doc;
    // The blocks are owned by the flow they were added to, and this stack only points at them. Its
    // top is the current container, and flow() falls back to the document when the stack is empty.
    std::vector<TBlock*> open;
    auto flow = [&]() -> TCellBasic& { return open.empty() ? doc : *open.back()->ContentFlow(); };
    int pos = 0;
    int listNumber = 0;
    // Each operation starts with a byte % 9. At most 2000 operations run, so long inputs stay
    // bounded.
    for (int ops = 0; in.More() && ops < 2000; ++ops) {
        switch (in.Byte() % 9) {
        case 0: {
            auto b = std::make_unique<TBlock>(&doc, nullptr, &flow(), NewProps(store, in, "div"));
            TBlock* raw = b.get();
            flow().AddSection(std::move(b));
            open.push_back(raw);
            break;
        }
        case 1:
            if (!open.empty()) {
                // The block is popped only after this call, so flow() here is still the content of
                // the block being closed.
                TBlock::DropTrailingMargin(flow());
                open.pop_back();
            }
            break;
        case 2:
        case 3: {
            // Preformatted only when the low two bits are zero, one section in four.
            const bool pre = (in.Byte() & 3) == 0;
            TProperties& p = NewProps(store, in, pre ? "pre" : "p");
            std::unique_ptr<TSection> s =
                pre ? std::make_unique<TPreFormated>(&doc, &flow(), p, nullptr, nullptr, true)
                    : std::make_unique<TSection>(&doc, &flow(), p, nullptr, nullptr, true);
            AddText(*s, in, store, pos);
            flow().AddSection(std::move(s));
            break;
        }
        case 4: {
            // One read per statement: argument order differs between compilers.
            const int kind = in.Byte() % 4;
            TProperties& p = NewProps(store, in, "li");
            const int depth = in.Byte() % 5;
            const char type = "AIai1"[in.Byte() % 5];
            auto b = std::make_unique<TBlockLI>(&doc, nullptr, &flow(), p,
                                                static_cast<TListKind>(kind), depth,
                                                listNumber++ - 2, type, false);
            TBlock* raw = b.get();
            flow().AddSection(std::move(b));
            open.push_back(raw);
            break;
        }
        case 5:
            flow().AddSection(std::make_unique<THRBlock>(&doc, nullptr, &flow(),
                                                         NewProps(store, in, "hr"), clNone, false));
            break;
        case 6:
            flow().AddSection(std::make_unique<THorzLine>(&doc, in.Byte(), clRed, true));
            break;
        case 7:
            flow().AddSection(std::make_unique<TPage>(&doc));
            break;
        default:
            flow().AddSection(std::make_unique<TBodyBlock>(&doc, nullptr, &flow(),
                                                           NewProps(store, in, "body")));
            break;
        }
    }
    // Three layouts: a byte-chosen width from -100 (byte 0) up to 1685, then 800, then 0. The
    // first width's byte is read once, before the loop, and each pass reads its own height byte (0
    // to 1020) and position byte. Bytes left over after the build loop end are all 0, so width
    // -100 and height 0 are common.
    for (int width : {in.Byte() * 7 - 100, 800, 0}) {
        int maxWidth = 0;
        doc.DoLayout(nullptr, 0, width, in.Byte() * 4, maxWidth);
        (void)DumpLayout(doc);
        (void)doc.EncodePosition(in.Byte() * 10);
    }
    return 0;
}
