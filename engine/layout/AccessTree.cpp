/*
 * Converts the laid-out section tree into two forms for assistive technology: a tree of
 * TAccessNode values with roles, names and window bounds, and a flat list of readable text lines
 * with their document character positions. TBuilder walks a flow recursively and dispatches on
 * each section's dynamic type to text sections, blocks, tables and horizontal rules, dropping
 * anything nested 256 or more levels deep. BuildAccessTree then unions the top-level bounds into
 * the root. CollectSection and CollectLines walk the same structure separately and emit one entry
 * per non-blank line. Readable normalises text for both forms before converting it from UTF-16 to
 * UTF-8.
 */
#include "engine/layout/AccessTree.h"

#include "engine/layout/FormControls.h"
#include "engine/layout/Htmlsubs.h"
#include "platform/CodePage.h"

#include <algorithm>

namespace qv {
namespace {

// What a reader hears for a stretch of a section: placeholders for pictures and
// controls dropped, line breaks and no-break spaces as spaces, blanks run together.
std::string Readable(const std::u16string& text, int from, int to) {
    std::u16string out;
    // Clamping turns an out-of-range or reversed range into an empty one instead of reading
    // outside the buffer.
    from = std::clamp(from, 0, static_cast<int>(text.size()));
    to = std::clamp(to, from, static_cast<int>(text.size()));
    for (int i = from; i < to; ++i) {
        char16_t c = text[static_cast<std::size_t>(i)];
        if (c == ImageChar || c == FormControlChar) {
            continue;
        }
        if (c == BreakChar || c == NoBreakSpace || c == u'\t' || c == u'\n' || c == u'\r') {
            c = u' ';
        }
        // Skipping a space at the start or after another space removes leading and repeated
        // blanks; trailing ones go below. For example, a no-break space, then "a", two tabs, "b"
        // and a space reads "a b".
        if (c == u' ' && (out.empty() || out.back() == u' ')) {
            continue;
        }
        out.push_back(c);
    }
    while (!out.empty() && out.back() == u' ') {
        out.pop_back();
    }
    return Utf16ToUtf8(out);
}

// An empty rectangle adds nothing, so nodes without bounds don't stretch the union.
TRect Union(const TRect& a, const TRect& b) {
    if (a.IsEmpty()) {
        return b;
    }
    if (b.IsEmpty()) {
        return a;
    }
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

// The names of every node below, joined: a heading or cell is named by what it holds.
std::string JoinedNames(const TAccessNode& node) {
    // Only direct children are joined, by single spaces, and children with empty names are
    // skipped.
    std::string out;
    for (const TAccessNode& c : node.Children) {
        if (!c.Name.empty()) {
            out += out.empty() ? "" : " ";
            out += c.Name;
        }
    }
    return out;
}

TAccessRole ControlRole(TFormControlKind kind) {
    switch (kind) {
    case TFormControlKind::Text:
    case TFormControlKind::Password:
    case TFormControlKind::File:
    case TFormControlKind::TextArea:
        return TAccessRole::EditField;
    case TFormControlKind::CheckBox:
        return TAccessRole::CheckBox;
    case TFormControlKind::Radio:
        return TAccessRole::RadioButton;
    case TFormControlKind::ListBox:
        return TAccessRole::List;
    case TFormControlKind::Combo:
        return TAccessRole::ComboBox;
    // Every kind not listed above, including any added later, is reported as a button.
    default:
        return TAccessRole::Button;
    }
}

class TBuilder {
public:
    void Flow(const TCellBasic& flow, std::vector<TAccessNode>& out, int depth) {
        for (const TSectionBase* s : Ptrs(flow)) {
            Any(*s, out, depth);
        }
    }

private:
    // The parser bounds how deep a document nests; this bounds the walk all the same.
    static constexpr int kMaxDepth = 256;

    // Beyond the depth limit the whole subtree is dropped silently. Section types other than the
    // four handled here produce no node.
    void Any(const TSectionBase& s, std::vector<TAccessNode>& out, int depth) {
        if (depth >= kMaxDepth) {
            return;
        }
        if (const auto* text = dynamic_cast<const TSection*>(&s)) {
            Section(*text, out);
        } else if (const auto* block = dynamic_cast<const TBlock*>(&s)) {
            Block(*block, out, depth);
        } else if (const auto* table = dynamic_cast<const ThtmlTable*>(&s)) {
            Table(*table, out, depth);
        } else if (const auto* rule = dynamic_cast<const THorzLine*>(&s)) {
            TAccessNode n;
            n.Role = TAccessRole::Separator;
            n.Bounds = {rule->HrX, rule->LayoutY, rule->HrX + rule->HrWidth,
                        rule->LayoutY + rule->Height};
            out.push_back(std::move(n));
        }
    }

    void Section(const TSection& s, std::vector<TAccessNode>& out) {
        TAccessNode para;
        para.Role = TAccessRole::Paragraph;
        // Line boxes: where each character range sits.
        std::vector<std::pair<const LineRec*, TRect>> lines;
        int y = s.LayoutY;
        for (const LineRec* line : Ptrs(s.Lines)) {
            const int x = s.LayoutX + line->LineIndent;
            const TRect box{x, y, x + std::max(line->DrawWidth, 1), y + line->Advance()};
            lines.emplace_back(line, box);
            para.Bounds = Union(para.Bounds, box);
            y += line->Advance();
        }
        // Finds the box of the line holding pos. A line with Ln 0 still matches its own Start.
        // Positions on no line fall back to the whole paragraph's bounds.
        auto boxAt = [&](int pos) {
            for (const auto& [line, box] : lines) {
                if (pos >= line->Start && pos < line->Start + std::max(line->Ln, 1)) {
                    return box;
                }
            }
            return para.Bounds;
        };
        para.Name = Readable(s.Buff, 0, static_cast<int>(s.Buff.size()));

        // Links: consecutive runs of one link make one link.
        std::vector<const TFontObj*> runs;
        for (const TFontObj* run : Ptrs(s.Fonts)) {
            runs.push_back(run);
        }
        // Runs that share a LinkNumber are merged. A link spans from its first run's Pos to the
        // Pos of the run after its last run, or to the end of Buff. For example, runs at 0 (link
        // 3), 5 (link 3) and 9 (plain text) give one link over 0..9, and i then jumps past both
        // runs.
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (!runs[i]->IsLink()) {
                continue;
            }
            const TUrlTarget& target = *runs[i]->UrlTarget;
            std::size_t last = i;
            while (last + 1 < runs.size() && runs[last + 1]->IsLink() &&
                   runs[last + 1]->UrlTarget->LinkNumber == target.LinkNumber) {
                ++last;
            }
            const int from = runs[i]->Pos;
            const int to =
                last + 1 < runs.size() ? runs[last + 1]->Pos : static_cast<int>(s.Buff.size());
            TAccessNode link;
            link.Role = TAccessRole::Link;
            link.Name = Readable(s.Buff, from, to);
            link.Value = target.Url;
            link.LinkNumber = target.LinkNumber;
            bool focused = false;
            for (std::size_t k = i; k <= last; ++k) {
                focused = focused || runs[k]->Focused;
            }
            link.Focused = focused;
            // Covers the boxes of the first and last characters. The max keeps an empty range on
            // from.
            link.Bounds = Union(boxAt(from), boxAt(std::max(from, to - 1)));
            // A link with no readable text, such as a picture-only link, takes the alt text of the
            // first picture in its range whose alt text is non-empty.
            for (const TFloatingObj* obj : Ptrs(s.Images)) {
                if (obj->Pos >= from && obj->Pos < to && link.Name.empty()) {
                    link.Name = Utf16ToUtf8(obj->Alt);
                }
            }
            para.Children.push_back(std::move(link));
            i = last;
        }
        // Panels are skipped. A floating picture's x is relative to the section's LayoutX;
        // otherwise it is its DrawX. The top edge comes from LineY.
        for (const TFloatingObj* obj : Ptrs(s.Images)) {
            if (obj->IsPanel()) {
                continue;
            }
            TAccessNode pic;
            pic.Role = TAccessRole::Picture;
            pic.Name = Utf16ToUtf8(obj->Alt);
            const int x = obj->IsFloat() ? s.LayoutX + obj->FloatX : obj->DrawX;
            pic.Bounds = {x, obj->LineY, x + obj->ImageWidth, obj->LineY + obj->ImageHeight};
            para.Children.push_back(std::move(pic));
        }
        // Hidden controls are skipped. A control's x comes from the left edge of the line box
        // holding it, and its y from its own YValue.
        for (const TFormControlObj* c : s.FormControls) {
            if (c->Hidden()) {
                continue;
            }
            TAccessNode ctl;
            ctl.Role = ControlRole(c->Kind);
            ctl.Name = !c->Title.empty() ? c->Title : c->Name;
            ctl.Value = c->ToControlText(c->Value);
            if (const auto* check = dynamic_cast<const TCheckBoxFormControlObj*>(c)) {
                ctl.Checked = check->Checked();
            }
            const TRect line = boxAt(c->Pos);
            ctl.Bounds = {line.Left, c->YValue, line.Left + c->Width, c->YValue + c->Height};
            para.Children.push_back(std::move(ctl));
        }
        // A section with no readable text and no links, pictures or controls adds no node.
        if (para.Name.empty() && para.Children.empty()) {
            return;
        }
        out.push_back(std::move(para));
    }

    void Block(const TBlock& b, std::vector<TAccessNode>& out, int depth) {
        if (b.DisplayNone) {
            return;
        }
        const std::string& tag = b.TagClass;
        TAccessNode node;
        node.Bounds = {b.MyRect.Left, b.MyRect.Top, b.MyRect.Right, b.MyRect.Bottom};
        // TagClass is "tag.class", so "h2.intro" is a level-2 heading. Requiring the dot keeps
        // tags such as "h7" or "header" out.
        if (tag.size() >= 3 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6' && tag[2] == '.') {
            node.Role = TAccessRole::Heading;
            node.Level = tag[1] - '0';
        } else if (dynamic_cast<const TBlockLI*>(&b) != nullptr) {
            node.Role = TAccessRole::ListItem;
        } else if (tag.rfind("ul.", 0) == 0 || tag.rfind("ol.", 0) == 0 ||
                   tag.rfind("dl.", 0) == 0) {
            node.Role = TAccessRole::List;
        } else {
            // Other blocks only group: their content belongs to the parent.
            Flow(*b.MyCell, out, depth + 1);
            return;
        }
        Flow(*b.MyCell, node.Children, depth + 1);
        if (node.Role == TAccessRole::Heading) {
            // The name is taken from the paragraphs before the children are replaced below.
            node.Name = JoinedNames(node);
            // A heading's paragraphs are its text; what a reader moves between are its links.
            std::vector<TAccessNode> inside;
            // Each child's own children move up one level and the children themselves are dropped.
            for (TAccessNode& c : node.Children) {
                for (TAccessNode& g : c.Children) {
                    inside.push_back(std::move(g));
                }
            }
            node.Children = std::move(inside);
        } else if (node.Role == TAccessRole::ListItem) {
            node.Name = JoinedNames(node);
        }
        out.push_back(std::move(node));
    }

    void Table(const ThtmlTable& t, std::vector<TAccessNode>& out, int depth) {
        TAccessNode table;
        table.Role = TAccessRole::Table;
        table.Bounds = {t.LayoutX, t.LayoutY, t.LayoutX + t.TableWidth, t.LayoutY + t.Height};
        // Column offsets are relative to LayoutX. A cell whose column has no offset is placed at
        // LayoutX.
        const std::vector<int> colX = t.ColumnX();
        int y = t.LayoutY;
        for (const auto& rowPtr : t.Rows) {
            const TCellList& row = *rowPtr;
            TAccessNode r;
            r.Role = TAccessRole::Row;
            // Rows are stacked down from LayoutY by their RowHeight.
            r.Bounds = {table.Bounds.Left, y, table.Bounds.Right, y + row.RowHeight};
            for (std::size_t col = 0; col < row.Cells.size(); ++col) {
                const TCellObj* c = row.Cells[col].get();
                // Null slots and filler cells produce no node. col still advances, so later cells
                // keep their column's x.
                if (c == nullptr || c->IsFiller()) {
                    continue;
                }
                TAccessNode cell;
                cell.Role = TAccessRole::Cell;
                const int left = col < colX.size() ? t.LayoutX + colX[col] : t.LayoutX;
                cell.Bounds = {left, y, left + c->Wd, y + c->Ht};
                Flow(*c->Cell, cell.Children, depth + 1);
                cell.Name = JoinedNames(cell);
                r.Children.push_back(std::move(cell));
            }
            y += row.RowHeight;
            table.Children.push_back(std::move(r));
        }
        out.push_back(std::move(table));
    }
};

// Declared first because CollectSection and CollectLines call each other.
void CollectLines(const TCellBasic& flow, TAccessText& text, int depth);

void CollectSection(const TSectionBase& s, TAccessText& text, int depth) {
    if (const auto* section = dynamic_cast<const TSection*>(&s)) {
        for (const LineRec* line : Ptrs(section->Lines)) {
            // Each line covers Start..Start+Ln of its section. Blank lines are skipped. StartIndex
            // is added so the position counts from the start of the document.
            std::string words = Readable(section->Buff, line->Start, line->Start + line->Ln);
            if (words.empty()) {
                continue;
            }
            text.Lines.push_back({std::move(words), section->StartIndex + line->Start, line->Ln});
        }
    } else if (const auto* block = dynamic_cast<const TBlock*>(&s)) {
        // Hidden blocks contribute no lines. The limit of 256 matches the tree walk's depth bound.
        if (!block->DisplayNone && depth < 256) {
            CollectLines(*block->MyCell, text, depth + 1);
        }
    } else if (const auto* table = dynamic_cast<const ThtmlTable*>(&s)) {
        if (depth >= 256) {
            return;
        }
        for (const auto& row : table->Rows) {
            for (const auto& cell : row->Cells) {
                if (cell != nullptr && !cell->IsFiller()) {
                    CollectLines(*cell->Cell, text, depth + 1);
                }
            }
        }
    }
}

void CollectLines(const TCellBasic& flow, TAccessText& text, int depth) {
    for (const TSectionBase* s : Ptrs(flow)) {
        CollectSection(*s, text, depth);
    }
}

} // namespace

TAccessNode BuildAccessTree(const TSectionList& document) {
    TAccessNode root;
    root.Role = TAccessRole::Document;
    TBuilder().Flow(document, root.Children, 0);
    // The root's bounds cover only its direct children's bounds.
    for (const TAccessNode& c : root.Children) {
        root.Bounds = Union(root.Bounds, c.Bounds);
    }
    return root;
}

TAccessText BuildAccessText(const TSectionList& document) {
    TAccessText text;
    CollectLines(document, text, 0);
    return text;
}

} // namespace qv
