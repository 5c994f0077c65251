#pragma once
// The document operations the viewer control combines from several model calls: creating
// and preparing a document, laying it out and painting it, its background picture,
// anchors and link runs. Plain fields of the document are read directly.

#include "engine/layout/SectionList.h"
#include "platform/Colors.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class TCanvas;

struct TSectionListDeleter {
    void operator()(TSectionList* doc) const;
};
using TDocumentPtr = std::unique_ptr<TSectionList, TSectionListDeleter>;

namespace viewer_doc {

TDocumentPtr NewDocument();

// What a cleared document starts with.
struct TDefaults {
    std::string FontName;
    std::string PreFontName;
    int FontSize = 12;
    int MarginWidth = 10;
    int MarginHeight = 5;
    int CharSet = 1;
    bool UnderlineLinks = true;
    bool LinksActive = false;
    bool ShowImages = true;
    bool PrintTableBackground = false;
    bool PrintBackground = false;
    bool ShowDummyCaret = false;
    TColor Background = clWhite;
    TColor TextColor = clBlack;
    TColor LinkColor = clBlue;
    TColor VisitedColor = clPurple;
    TColor HoverColor = clBlue;
};

void SetSlots(TSectionList& doc, std::function<void(TColor)> onBackground,
              std::function<void(int)> onProgress);
// Empties the document and gives it the defaults.
void Prepare(TSectionList& doc, const TDefaults& defaults);
void SetBackground(TSectionList& doc, TColor color);
void SetOptions(TSectionList& doc, const TDefaults& defaults); // flags and link colours only

// Lays the document out at `width`; returns its height.
int Layout(TSectionList& doc, int width, int availableHeight, int& maxWidth, int progressStart);
// Paints the part `rect` of a window of the given size showing the document from its
// YOffset down and from scrollX right; docWidth is the horizontal scroll range.
void Draw(TSectionList& doc, TCanvas& canvas, const TRect& rect, int scrollX, int windowWidth,
          int windowHeight, int docWidth, int docHeight);

// The page's background picture: its name as the page gave it, and the picture itself
// from its file bytes (false when they are no picture; the page then has none).
std::string BackgroundName(const TSectionList& doc);
bool SetBackgroundImage(TSectionList& doc, std::string_view bytes);
// Asks for the page's background picture as any picture is asked for; true when the
// application will deliver it later.
bool LoadBackgroundPicture(TSectionList& doc);
void DropBackgroundImage(TSectionList& doc);

// Moves the window; form controls are placed again by the next paint.
void SetYOffset(TSectionList& doc, int y);
void SetSelection(TSectionList& doc, int start, int end);

// The y of a named anchor or ID ("#" in front allowed, case ignored); -1 when none.
int AnchorY(const TSectionList& doc, const std::string& name);

// One link run of the document, in document order.
struct TLinkRun {
    int Index = 0; // in the document's link list
    int LinkNumber = 0;
    std::string Url;
    std::string Target;
    std::string Attributes;
    int Y = 0;
    bool Visited = false;
};
std::vector<TLinkRun> Links(const TSectionList& doc);
void SetVisited(TSectionList& doc, int index, bool visited);
// Every run of the link gets the focus flag (or loses it).
void SetLinkFocused(TSectionList& doc, int linkNumber, bool focused);

} // namespace viewer_doc
} // namespace qv
