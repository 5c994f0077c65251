/*
 * Walks a laid-out document tree and writes one indented line per node into a string stream. Flow
 * visits a cell's sections, Any dispatches each by its dynamic type to Section, Block or Table,
 * and blocks and table cells call Flow again one indent level deeper. Sections list their font
 * runs, objects, controls and lines, and each line shows its computed x, baseline and text with
 * run boundaries marked. Enums go through small name tables so the output is plain, stable text.
 */
#include "engine/layout/LayoutDump.h"

#include "engine/layout/FormControls.h"
#include "engine/layout/Htmlsubs.h"

#include <sstream>

namespace qv {
namespace {

using P = TPropIndex;

// Every value other than Center, Right and Justify prints as left, Left itself included.
const char* AlignName(TTextAlign a) {
    switch (a) {
    case TTextAlign::Center:
        return "center";
    case TTextAlign::Right:
        return "right";
    case TTextAlign::Justify:
        return "justify";
    default:
        return "left";
    }
}

// Kinds without a case of their own print as none.
const char* MarkerName(TMarkerKind k) {
    switch (k) {
    case TMarkerKind::Image:
        return "image";
    case TMarkerKind::Disc:
        return "disc";
    case TMarkerKind::Circle:
        return "circle";
    case TMarkerKind::Square:
        return "square";
    case TMarkerKind::Decimal:
        return "decimal";
    case TMarkerKind::LowerAlpha:
        return "lower-alpha";
    case TMarkerKind::UpperAlpha:
        return "upper-alpha";
    case TMarkerKind::LowerRoman:
        return "lower-roman";
    case TMarkerKind::UpperRoman:
        return "upper-roman";
    default:
        return "none";
    }
}

// The default branch catches every kind not listed, so each such kind prints as textarea.
const char* ControlKindName(TFormControlKind k) {
    switch (k) {
    case TFormControlKind::Text:
        return "text";
    case TFormControlKind::Password:
        return "password";
    case TFormControlKind::File:
        return "file";
    case TFormControlKind::Submit:
        return "submit";
    case TFormControlKind::Reset:
        return "reset";
    case TFormControlKind::Button:
        return "button";
    case TFormControlKind::Browse:
        return "browse";
    case TFormControlKind::CheckBox:
        return "checkbox";
    case TFormControlKind::Radio:
        return "radio";
    case TFormControlKind::Hidden:
        return "hidden";
    case TFormControlKind::Image:
        return "image";
    case TFormControlKind::ListBox:
        return "listbox";
    case TFormControlKind::Combo:
        return "combo";
    default:
        return "textarea";
    }
}

// Text readable in a dump: placeholders and non-ASCII shown as escapes.
void AppendText(std::ostringstream& out, const std::u16string& text, int from, int to) {
    // The range is half-open and is indexed without bounds checks, so from and to must lie within
    // text; quotes and backslashes are escaped because the text is printed between double quotes.
    for (int i = from; i < to; ++i) {
        const char16_t c = text[static_cast<std::size_t>(i)];
        if (c == ImageChar) {
            out << "{obj}";
        } else if (c == FormControlChar) {
            out << "{ctl}";
        } else if (c == BreakChar) {
            out << "{br}";
        } else if (c == NoBreakSpace) {
            out << "{nbsp}";
        } else if (c == u'"' || c == u'\\') {
            out << '\\' << static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out << static_cast<char>(c);
        } else {
            // Switching back to std::dec at once keeps later numbers in the dump decimal; for
            // example U+00E9 prints as {u+e9}.
            out << "{u+" << std::hex << static_cast<int>(c) << std::dec << "}";
        }
    }
}

class TDumper {
public:
    // Collects the whole dump; the public functions return its str() when done.
    std::ostringstream Out;

    // Two spaces per indent level.
    void Pad(int indent) {
        for (int i = 0; i < indent; ++i) {
            Out << "  ";
        }
    }

    // One headline for the section, then its font runs, objects, form controls and lines, each one
    // level deeper.
    void Section(const TSection& s, int indent) {
        Pad(indent);
        Out << s.KindName() << " y=" << s.LayoutY << " h=" << s.Height
            << " paint=" << s.PaintTop << ".." << s.PaintBottom << " index=" << s.StartIndex
            << "+" << s.Length << " align=" << AlignName(s.Justify);
        if (s.ClearAttr != 0) {
            Out << " clear=" << s.ClearAttr;
        }
        Out << "\n";
        for (const TFontObj* run : Ptrs(s.Fonts)) {
            Pad(indent + 1);
            Out << "run @" << run->Pos << " font=" << run->FontDesc.Name << "/" << -run->FontDesc.Height
                << (run->FontDesc.Bold ? " bold" : "") << (run->FontDesc.Italic ? " italic" : "")
                << " height=" << run->FontHeight << " descent=" << run->Descent;
            if (run->IsLink()) {
                Out << " link=" << run->UrlTarget->Url;
            }
            Out << "\n";
        }
        for (const TFloatingObj* obj : Ptrs(s.Images)) {
            Pad(indent + 1);
            // A float shows its absolute x, the section's LayoutX plus FloatX; an inline object
            // shows only the y of its line.
            Out << (obj->IsPanel() ? "panel @" : "object @") << obj->Pos << " " << obj->ImageWidth
                << "x" << obj->ImageHeight << " align=" << obj->Align;
            if (obj->IsFloat()) {
                Out << " float x=" << s.LayoutX + obj->FloatX << " y=" << obj->LineY;
            } else {
                Out << " line y=" << obj->LineY;
            }
            Out << "\n";
        }
        for (const TFormControlObj* c : s.FormControls) {
            Pad(indent + 1);
            Out << "control @" << c->Pos << " " << ControlKindName(c->Kind) << " " << c->Width
                << "x" << c->Height << " margins=" << c->MarginLeft << "," << c->MarginTop << ","
                << c->MarginRight << "," << c->MarginBottom << " align=" << c->VertAlign
                << " line y=" << c->YValue << "\n";
        }
        // Lines store no y of their own, so y is summed from the section's LayoutY by each line's
        // Advance: LayoutY 100 with advances 18 and 20 prints lines at 100, 118 and 138.
        int y = s.LayoutY;
        for (const LineRec* line : Ptrs(s.Lines)) {
            Pad(indent + 1);
            Out << "line y=" << y;
            // An empty line prints only its height but still moves y, so the lines after it keep
            // their positions.
            if (line->Ln == 0) {
                Out << " empty h=" << line->Advance() << "\n";
                y += line->Advance();
                continue;
            }
            // The baseline is the top plus SpaceBefore plus LineHt minus Descent: top 100, before
            // 2, ht 18, descent 4 gives 116.
            Out << " x=" << s.LayoutX + line->LineIndent
                << " base=" << y + line->SpaceBefore + line->LineHt - line->Descent
                << " ht=" << line->LineHt << " before=" << line->SpaceBefore
                << " after=" << line->SpaceAfter << " avail=" << line->DrawWidth;
            if (line->Extra != 0 || line->SpaceCount != 0) {
                Out << " extra=" << line->Extra << "/" << line->SpaceCount;
            }
            if (line->Shy) {
                Out << " shy";
            }
            // The image height is shown only when it differs from the line's advance.
            if (line->LineImgHt != line->Advance()) {
                Out << " imght=" << line->LineImgHt;
            }
            Out << " \"";
            // Font-run boundaries inside the line show as '|'.
            int from = line->Start;
            const int end = line->Start + line->Ln;
            // Only a run starting strictly inside the line splits it, so one starting at the
            // line's first character adds no bar: a line over 10..20 with a run at 14 prints
            // 10..13, a bar, then 14..19.
            for (const TFontObj* run : Ptrs(s.Fonts)) {
                if (run->Pos > from && run->Pos < end) {
                    AppendText(Out, s.Buff, from, run->Pos);
                    Out << "|";
                    from = run->Pos;
                }
            }
            AppendText(Out, s.Buff, from, end);
            Out << "\"\n";
            y += line->Advance();
        }
    }

    void Block(const TBlock& b, int indent) {
        Pad(indent);
        Out << b.KindName() << " " << b.TagClass;
        // A hidden block prints only its kind and class; its children are not dumped.
        if (b.DisplayNone) {
            Out << " display=none\n";
            return;
        }
        const TVMarginArray& m = b.MargArray;
        Out << " y=" << b.LayoutY << " h=" << b.Height << " box=(" << b.MyRect.Left << ","
            << b.MyRect.Top << ")-(" << b.MyRect.Right << "," << b.MyRect.Bottom << ")"
            << " content=(" << b.InnerLeft << "," << b.InnerTop << ") w=" << b.NewWidth
            << " bottom=" << b.ContentBot << " margin=" << m[P::MarginTop] << ","
            << m[P::MarginRight] << "," << m[P::MarginBottom] << "," << m[P::MarginLeft]
            << " paint=" << b.PaintTop << ".." << b.PaintBottom << " index=" << b.StartIndex
            << "+" << b.Length;
        // FloatLR 5 prints as left and any other nonzero value as right.
        if (b.FloatLR != 0) {
            Out << (b.FloatLR == 5 ? " float=left" : " float=right");
        }
        if (b.ClearAttr != 0) {
            Out << " clear=" << b.ClearAttr;
        }
        if (b.Positioning != TBlockPosition::Static) {
            Out << (b.IsAbsolute() ? " absolute" : " relative") << " offset=" << b.LeftP << ","
                << b.TopP;
        }
        if (b.ZIndex != 0) {
            Out << " z=" << b.ZIndex;
        }
        // List items add their marker kind, the marker text with each UTF-16 unit narrowed to a
        // char, and the first line's baseline.
        if (const auto* li = dynamic_cast<const TBlockLI*>(&b)) {
            Out << " marker=" << MarkerName(li->Marker);
            const std::u16string text = li->MarkerText();
            if (!text.empty()) {
                Out << " \"" << std::string(text.begin(), text.end()) << "\"";
            }
            Out << " baseline=" << li->FirstLineBaseline;
        }
        Out << "\n";
        // The block's own cell holds its content and is dumped one level deeper.
        Flow(*b.MyCell, indent + 1);
    }

    // Each known type is tried in turn; anything unmatched prints just its kind, y and height.
    void Any(const TSectionBase& s, int indent) {
        if (const auto* text = dynamic_cast<const TSection*>(&s)) {
            Section(*text, indent);
        } else if (const auto* block = dynamic_cast<const TBlock*>(&s)) {
            Block(*block, indent);
        } else if (const auto* table = dynamic_cast<const ThtmlTable*>(&s)) {
            Table(*table, indent);
        } else if (const auto* rule = dynamic_cast<const THorzLine*>(&s)) {
            Pad(indent);
            Out << "HorzLine y=" << rule->LayoutY << " x=" << rule->HrX << " w=" << rule->HrWidth
                << " h=" << rule->Height << "\n";
        } else {
            Pad(indent);
            Out << s.KindName() << " y=" << s.LayoutY << " h=" << s.Height << "\n";
        }
    }

    // Comma-separated in brackets: {30,40} prints [30,40] and an empty vector prints [].
    static void List(std::ostringstream& out, const std::vector<int>& v) {
        out << "[";
        for (std::size_t i = 0; i < v.size(); ++i) {
            out << (i == 0 ? "" : ",") << v[i];
        }
        out << "]";
    }

    void Table(const ThtmlTable& t, int indent) {
        Pad(indent);
        Out << "Table y=" << t.LayoutY << " x=" << t.LayoutX << " w=" << t.TableWidth
            << " h=" << t.Height << " index=" << t.StartIndex << "+" << t.Length
            << " cols=" << t.NumCols << " spacing=" << t.CellSpacing
            << " padding=" << t.CellPadding << " border=" << t.BorderWidth << " widths=";
        List(Out, t.Widths);
        Out << " heights=";
        List(Out, t.Heights);
        Out << "\n";
        // Column x values are relative to the table; rows get their y by summing RowHeight from
        // the table's LayoutY.
        const std::vector<int> colX = t.ColumnX();
        int y = t.LayoutY;
        for (std::size_t r = 0; r < t.Rows.size(); ++r) {
            const TCellList& row = *t.Rows[r];
            Pad(indent + 1);
            Out << "Row " << r << " y=" << y << " h=" << row.RowHeight;
            if (row.RowType != TRowKind::Body) {
                Out << (row.RowType == TRowKind::Header ? " head" : " foot");
            }
            Out << "\n";
            for (std::size_t col = 0; col < row.Cells.size(); ++col) {
                const TCellObj* c = row.Cells[col].get();
                // Null entries and filler cells are skipped, so the printed col numbers can jump.
                if (c == nullptr || c->IsFiller()) {
                    continue;
                }
                Pad(indent + 2);
                // A column past the end of ColumnX's result gets left 0 instead of reading out of
                // range. The box starts CellSpacing in from the column and row origin and ends at
                // that origin plus Wd and Ht.
                const int left = col < colX.size() ? t.LayoutX + colX[col] : 0;
                Out << "Cell col=" << col << " span=" << c->ColSpan << "x" << c->RowSpan
                    << " box=(" << left + t.CellSpacing << "," << y + t.CellSpacing << ")-("
                    << left + c->Wd << "," << y + c->Ht << ") content=" << c->VSize
                    << " valign=" << c->VAlign << " offset=" << c->YIndent
                    << " index=" << c->Cell->StartIndex << "+" << c->Cell->Length;
                // The background colour is printed in hex, and std::dec restores decimal output
                // for the rest of the line.
                if (c->Cell->BkGnd) {
                    Out << " bg=" << std::hex << c->Cell->BkColor << std::dec;
                }
                Out << "\n";
                Flow(*c->Cell, indent + 3);
            }
            y += row.RowHeight;
        }
    }

    void Flow(const TCellBasic& flow, int indent) {
        for (const TSectionBase* s : Ptrs(flow)) {
            Any(*s, indent);
        }
    }
};

} // namespace

// A header line with the document's index range and InnerBottom, then the top-level sections at
// indent 1.
std::string DumpLayout(const TSectionList& document) {
    TDumper d;
    d.Out << "Document index=" << document.StartIndex << "+" << document.Length
          << " bottom=" << document.InnerBottom << "\n";
    d.Flow(document, 1);
    return d.Out.str();
}

// One section and everything under it, in the same format, starting at the caller's indent.
std::string DumpSection(const TSectionBase& section, int indent) {
    TDumper d;
    d.Any(section, indent);
    return d.Out.str();
}

} // namespace qv
