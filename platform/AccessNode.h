#pragma once
// What a drawn surface shows, told to assistive technology (screen readers, magnifiers):
// a tree of headings, paragraphs, links, pictures, tables and controls, each with its
// name and its place. The surface's owner builds the tree from its document; the
// platform hands it to the desktop's accessibility bus.

#include "platform/Geometry.h"

#include <string>
#include <vector>

namespace qv {

enum class TAccessRole {
    Document,
    Heading,
    Paragraph,
    Link,
    Picture,
    Table,
    Row,
    Cell,
    List,
    ListItem,
    Button,
    EditField,
    CheckBox,
    RadioButton,
    ComboBox,
    Separator,
};

struct TAccessNode {
    TAccessRole Role = TAccessRole::Paragraph;
    std::string Name;    // UTF-8: a heading's or link's text, a picture's alternative text
    std::string Value;   // a control's value; a link's target address
    int Level = 0;       // headings 1 to 6
    int LinkNumber = -1; // links: which link Activate follows
    bool Focused = false;
    bool Checked = false;
    TRect Bounds; // in document pixels (the top left of the whole page is 0, 0)
    std::vector<TAccessNode> Children;
};

// The page's text as lines, for reading and for the caret: each line of the laid-out
// page once, in reading order, and where it starts in the document's own positions (so
// the selection can be told in offsets of this text).
struct TAccessText {
    struct TLine {
        std::string Text; // UTF-8, without the line end
        int DocumentIndex = 0;
        int Length = 0; // in document positions
    };
    std::vector<TLine> Lines;
};

} // namespace qv
