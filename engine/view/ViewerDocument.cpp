/*
 * Exposes the document model as free functions that the viewer control calls. They create
 * documents, apply defaults and option flags, lay out and paint, handle the background picture,
 * and read or update link runs. Prepare clears the document and initialises its styles from the
 * defaults, then applies SetOptions and the background colour. Every background-picture function
 * drops the current bitmap first, so an undecodable or missing picture leaves the page with none
 * rather than the old one. Links copies the link runs out of the document; the Index in each copy
 * points back into the link list for SetVisited.
 */
#include "engine/view/ViewerDocument.h"

#include "engine/layout/GIFImage.h"
#include "engine/layout/Htmlsubs.h"
#include "engine/layout/ImageLoad.h"
#include "engine/layout/WindowPaint.h"
#include "engine/parse/StyleList.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

namespace qv {

void TSectionListDeleter::operator()(TSectionList* doc) const {
    delete doc;
}

namespace viewer_doc {

TDocumentPtr NewDocument() {
    return TDocumentPtr(new TSectionList());
}

void SetSlots(TSectionList& doc, std::function<void(TColor)> onBackground,
              std::function<void(int)> onProgress) {
    doc.OnBackgroundChange = std::move(onBackground);
    doc.OnProgress = std::move(onProgress);
}

void SetOptions(TSectionList& doc, const TDefaults& d) {
    // Only the document's own pre font name is cut to its first 32 characters. Prepare passes the
    // full name to the style settings.
    doc.PreFontName = d.PreFontName.substr(0, 32);
    doc.MarginWidth = d.MarginWidth;
    doc.MarginHeight = d.MarginHeight;
    doc.LinksActive = d.LinksActive;
    // The names differ between the two sides: HoverColor becomes LinkActiveColor, and LinkColor
    // becomes HotSpotColor.
    doc.LinkVisitedColor = d.VisitedColor;
    doc.LinkActiveColor = d.HoverColor;
    doc.HotSpotColor = d.LinkColor;
    doc.ShowImages = d.ShowImages;
    // Printing page backgrounds forces table backgrounds too. If PrintBackground is true,
    // PrintTableBackground is true even when its own default is false.
    doc.PrintTableBackground = d.PrintTableBackground || d.PrintBackground;
    doc.PrintBackground = d.PrintBackground;
    doc.ShowDummyCaret = d.ShowDummyCaret;
}

// Clearing comes first, so the style list is initialised on an empty document before the option
// flags and background colour are set.
void Prepare(TSectionList& doc, const TDefaults& d) {
    doc.Clear();
    TDefaultStyleSettings settings;
    settings.FontName = d.FontName;
    settings.PreFontName = d.PreFontName;
    settings.MarginWidth = d.MarginWidth;
    settings.MarginHeight = d.MarginHeight;
    settings.CharSet = d.CharSet;
    settings.UnderlineLinks = d.UnderlineLinks;
    settings.HoverColor = d.HoverColor;
    settings.VisitedColor = d.VisitedColor;
    settings.LinkColor = d.LinkColor;
    settings.TextColor = d.TextColor;
    settings.FontSize = d.FontSize;
    doc.Styles.Initialize(settings);
    SetOptions(doc, d);
    doc.SetBackground(d.Background);
}

void SetBackground(TSectionList& doc, TColor color) {
    doc.SetBackground(color);
}

// ProgressStart is stored on the document before DoLayout runs. Layout starts at y 0 with no
// canvas passed, and maxWidth is filled by DoLayout.
int Layout(TSectionList& doc, int width, int availableHeight, int& maxWidth, int progressStart) {
    doc.ProgressStart = progressStart;
    return doc.DoLayout(nullptr, 0, width, availableHeight, maxWidth);
}

void Draw(TSectionList& doc, TCanvas& canvas, const TRect& rect, int scrollX, int windowWidth,
          int windowHeight, int docWidth, int docHeight) {
    PaintDocumentWindow(canvas, doc, rect, scrollX, windowWidth, windowHeight, docWidth, docHeight);
}

std::string BackgroundName(const TSectionList& doc) {
    return doc.BackgroundName;
}

// For an animated GIF only the first frame is kept as the still background. Empty or undecodable
// bytes return false with no bitmap set.
bool SetBackgroundImage(TSectionList& doc, std::string_view bytes) {
    doc.BackgroundBitmap.reset();
    TImagePicture picture = DecodePicture(bytes);
    std::shared_ptr<TBitmap> still = picture.Gif ? picture.Gif->FirstFrame() : picture.Bitmap;
    if (!still || still->Empty()) {
        return false;
    }
    doc.BackgroundBitmap = std::move(still);
    return true;
}

// Returns true only while the image is Waiting, meaning the application will deliver it later; the
// background stays empty until then. Otherwise it returns false even if nothing usable was
// decoded, so false means nothing is pending, not that the load succeeded.
bool LoadBackgroundPicture(TSectionList& doc) {
    doc.BackgroundBitmap.reset();
    TImageObj image(&doc, doc.BackgroundName);
    image.LoadPicture();
    if (image.Waiting) {
        return true;
    }
    std::shared_ptr<TBitmap> still =
        image.Animation() != nullptr ? image.Animation()->FirstFrame() : image.Picture();
    if (still && !still->Empty()) {
        doc.BackgroundBitmap = std::move(still);
    }
    return false;
}

void DropBackgroundImage(TSectionList& doc) {
    doc.BackgroundBitmap.reset();
}

// ShowControls is raised only when the offset really changes, so repeating the same y does not
// make the next paint place and hide the form controls again.
void SetYOffset(TSectionList& doc, int y) {
    if (doc.YOffset != y) {
        doc.YOffset = y;
        doc.ShowControls = true;
    }
}

void SetSelection(TSectionList& doc, int start, int end) {
    doc.SelStart = start;
    doc.SelEnd = end;
}

// Only one leading '#' is stripped: "#top" looks up "top". A missing name gives -1, not a
// position.
int AnchorY(const TSectionList& doc, const std::string& name) {
    std::string key = name;
    if (!key.empty() && key.front() == '#') {
        key.erase(0, 1);
    }
    const TIDObject* target = doc.IDNameList.Find(key);
    return target != nullptr ? target->YPosition() : -1;
}

// Runs that are not links are skipped, but Index keeps their place in the full list. For example,
// a list of [text, link, link] yields runs with Index 1 and 2.
std::vector<TLinkRun> Links(const TSectionList& doc) {
    std::vector<TLinkRun> out;
    out.reserve(doc.LinkList.size());
    for (std::size_t i = 0; i < doc.LinkList.size(); ++i) {
        const TFontObj* run = doc.LinkList[i];
        if (!run->IsLink()) {
            continue;
        }
        TLinkRun r;
        r.Index = static_cast<int>(i);
        r.LinkNumber = run->UrlTarget->LinkNumber;
        r.Url = run->UrlTarget->Url;
        r.Target = run->UrlTarget->TargetName;
        r.Attributes = run->UrlTarget->AttributeText;
        r.Y = run->YValue;
        r.Visited = run->Visited;
        out.push_back(std::move(r));
    }
    return out;
}

// An index outside the link list is ignored without any effect.
void SetVisited(TSectionList& doc, int index, bool visited) {
    if (index >= 0 && static_cast<std::size_t>(index) < doc.LinkList.size()) {
        doc.LinkList[static_cast<std::size_t>(index)]->SetVisited(visited);
    }
}

// Finds the first run that has a UrlTarget carrying this number and passes it to SetLinkFocus. If
// no run matches, nothing changes.
void SetLinkFocused(TSectionList& doc, int linkNumber, bool focused) {
    for (TFontObj* run : doc.LinkList) {
        if (run->UrlTarget && run->UrlTarget->LinkNumber == linkNumber) {
            doc.SetLinkFocus(run, focused);
            return;
        }
    }
}

} // namespace viewer_doc
} // namespace qv
