// Point queries, index queries, find and selection inside tables: a point goes to the cell
// whose column range and painted row range hold it; index walks visit the cells row by row.

#include "engine/layout/Table.h"

#include "engine/layout/SectionList.h"
#include "engine/parse/SelText.h"

#include <functional>

namespace qv {
namespace {

// Half-open test: the left and top edges count as inside and the right and bottom edges do not, so
// a point on a shared edge belongs to only one rectangle.
bool Holds(const TRect& r, int x, int y) {
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// The cells in row order.
void EachCell(const std::vector<std::unique_ptr<TCellList>>& rows,
              const std::function<bool(TCellObj&)>& visit) {
    // Each row must be non-null. Empty slots and slots without a Cell are skipped, and the walk
    // ends at the first visit that returns true.
    for (const auto& row : rows) {
        for (const auto& c : row->Cells) {
            if (c && c->Cell && visit(*c)) {
                return;
            }
        }
    }
}

void EachCellBackward(const std::vector<std::unique_ptr<TCellList>>& rows,
                      const std::function<bool(TCellObj&)>& visit) {
    // Walks the same slots as EachCell in reverse: the last row first, and right to left within
    // each row. Backward searches therefore meet cells in reverse reading order.
    for (auto r = rows.rbegin(); r != rows.rend(); ++r) {
        for (auto c = (*r)->Cells.rbegin(); c != (*r)->Cells.rend(); ++c) {
            if (*c && (*c)->Cell && visit(**c)) {
                return;
            }
        }
    }
}

} // namespace

// The content's own answer is asked for first, so a link or title inside the cell wins. The cell's
// Url and Title only fill in a flag the content did not set, and only when the point lies within
// CellRect. For example, if the content reports only TitleFound and the cell has a Url, the result
// gains LinkFound and keeps the content's title.
int TCellObjCell::GetLinkAt(TCanvas& canvas, int x, int y, TUrlTarget*& link,
                            TFormControlObj*& control, std::string& title) {
    int found = TCell::GetLinkAt(canvas, x, y, link, control, title);
    if (!Holds(CellRect, x, y)) {
        return found;
    }
    if ((found & LinkFound) == 0 && !Url.Url.empty()) {
        link = &Url;
        found |= LinkFound;
    }
    if ((found & TitleFound) == 0 && !Title.empty()) {
        title = Title;
        found |= TitleFound;
    }
    return found;
}

namespace {

// The cell under a point of a laid-out table, or nullptr.
TCellObj* CellAt(const ThtmlTable& t, int x, int y) {
    // Rejects points outside the table's box first. It then walks the rows, adding each row height
    // to top, and tests each real cell against its own Wd and Ht. A cell that spans rows has an Ht
    // covering all of them, so it is matched from its first row. Example: with LayoutY 100 and
    // Heights {20, 30}, y = 125 fails row 0's one-row cells (100..120) and is matched in row 1
    // (120..150).
    if (y < t.LayoutY || y >= t.LayoutY + t.Height || x < t.LayoutX ||
        x >= t.LayoutX + t.TableWidth) {
        return nullptr;
    }
    const std::vector<int> colX = t.ColumnX();
    int top = t.LayoutY;
    // Bounded by both sizes so that a row without a computed height is never read.
    for (std::size_t r = 0; r < t.Rows.size() && r < t.Heights.size(); ++r) {
        // A row that starts below the point cannot hold it. Rows above it stay in the walk because
        // their spanning cells can reach down to y.
        if (top > y) {
            break;
        }
        const TCellList& row = *t.Rows[r];
        // colX has one more entry than Widths, so this keeps col within the columns that have
        // widths.
        for (std::size_t col = 0; col < row.Cells.size() && col + 1 < colX.size(); ++col) {
            TCellObj* c = row.Cells[col].get();
            if (c == nullptr || c->IsFiller()) {
                continue;
            }
            const int left = t.LayoutX + colX[col];
            if (x >= left && x < left + c->Wd && y >= top && y < top + c->Ht) {
                return c;
            }
        }
        top += t.Heights[r];
    }
    return nullptr;
}

} // namespace

// Returns 0, with no flags set, when the point is in no cell, for example in the spacing between
// cells.
int ThtmlTable::GetLinkAt(TCanvas& canvas, int x, int y, TUrlTarget*& link,
                          TFormControlObj*& control, std::string& title) {
    TCellObj* c = CellAt(*this, x, y);
    return c != nullptr ? c->Cell->GetLinkAt(canvas, x, y, link, control, title) : 0;
}

bool ThtmlTable::GetObjectAt(int x, int y, int& localX, int& localY, TIDObject*& object) {
    TCellObj* c = CellAt(*this, x, y);
    return c != nullptr && c->Cell->GetObjectAt(x, y, localX, localY, object);
}

// Returns -1 when the point falls outside every cell.
int ThtmlTable::CharIndexAt(TCanvas& canvas, int x, int y, int& outX, int& outY,
                            int& caretHeight, bool& inText) {
    TCellObj* c = CellAt(*this, x, y);
    return c != nullptr ? c->Cell->CharIndexAt(canvas, x, y, outX, outY, caretHeight, inText)
                        : -1;
}

// Only a cell whose span [StartIndex, StartIndex + Length) holds the index is asked. Example: for
// cells starting at 10 (length 5) and 15 (length 3), index 16 goes to the second cell. If that
// cell fails, the walk continues.
bool ThtmlTable::IndexToXY(TCanvas& canvas, int index, int& x, int& y) {
    bool found = false;
    EachCell(Rows, [&](TCellObj& c) {
        const TCellObjCell& cell = *c.Cell;
        if (index >= cell.StartIndex && index < cell.StartIndex + cell.Length) {
            found = c.Cell->IndexToXY(canvas, index, x, y);
        }
        return found;
    });
    return found;
}

// The table's own index span is checked first, so an index outside it never reaches the cells.
// After that, cells are asked in row order until one succeeds.
bool ThtmlTable::CharAt(int index, char16_t& ch, TIDObject*& object) {
    if (index < StartIndex || index >= StartIndex + Length) {
        return false;
    }
    bool found = false;
    EachCell(Rows, [&](TCellObj& c) {
        found = c.Cell->CharAt(index, ch, object);
        return found;
    });
    return found;
}

// Every cell gets the same fromIndex. The first cell in row order that returns a non-negative
// position gives the result, and -1 means no cell matched.
int ThtmlTable::FindForward(int fromIndex, const std::u16string& text, bool matchCase) {
    int found = -1;
    EachCell(Rows, [&](TCellObj& c) {
        found = c.Cell->FindForward(fromIndex, text, matchCase);
        return found >= 0;
    });
    return found;
}

// Every cell appends its hits in row order, because the visitor never stops the walk.
void ThtmlTable::FindAll(const std::u16string& text, bool matchCase, std::vector<int>& hits) {
    EachCell(Rows, [&](TCellObj& c) {
        c.Cell->FindAll(text, matchCase, hits);
        return false;
    });
}

// Cells are asked from the last one back, and the first non-negative answer ends the walk.
int ThtmlTable::FindBackward(int fromIndex, const std::u16string& text, bool matchCase) {
    int found = -1;
    EachCellBackward(Rows, [&](TCellObj& c) {
        found = c.Cell->FindBackward(fromIndex, text, matchCase);
        return found >= 0;
    });
    return found;
}

int ThtmlTable::SourcePosOf(int index) const {
    int found = -1;
    EachCell(Rows, [&](TCellObj& c) {
        found = c.Cell->SourcePosOf(index);
        return found >= 0;
    });
    return found;
}

// The direction chooses the walk order as well as the cells' own search, so the first answer comes
// from the end the search starts at.
int ThtmlTable::IndexOfSourcePos(int sourcePosition, bool backwards) const {
    int found = -1;
    const auto visit = [&](TCellObj& c) {
        found = c.Cell->IndexOfSourcePos(sourcePosition, backwards);
        return found >= 0;
    };
    if (backwards) {
        EachCellBackward(Rows, visit);
    } else {
        EachCell(Rows, visit);
    }
    return found;
}

void ThtmlTable::AddSelectedText(SelTextCount& sink) {
    // Nothing is added without a document or when the selection is empty or reversed.
    if (Document == nullptr || Document->SelStart >= Document->SelEnd) {
        return;
    }
    const int selStart = Document->SelStart;
    const int selEnd = Document->SelEnd;
    EachCell(Rows, [&](TCellObj& c) {
        const TCellObjCell& cell = *c.Cell;
        // Overlap test against [selStart, selEnd). Example: with a selection of 20..25, a cell at
        // 18 with length 3 covers 18..21, and since 18 < 25 and 21 > 20 it is asked.
        if (cell.StartIndex < selEnd && cell.StartIndex + cell.Length > selStart) {
            c.Cell->AddSelectedText(sink);
        }
        return false;
    });
}

// Every section that Ptrs yields for every cell registers itself, visited in row order.
void ThtmlTable::RegisterPosition() {
    EachCell(Rows, [](TCellObj& c) {
        for (TSectionBase* s : Ptrs(*c.Cell)) {
            s->RegisterPosition();
        }
        return false;
    });
}

} // namespace qv
