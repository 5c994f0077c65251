// Embedded movies in topics: each EMBED or PANEL element's panel gets a movie window
// loaded from the book, or, when that cannot be had, a framed empty box; printed, a
// movie shows its current picture.

#include "app/MoviePanels.h"

#include "app/uQVviewMain.h"
#include "container/QVFile.h"
#include "engine/layout/PanelObj.h"
#include "flash/FlashControl.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Colors.h"
#include "platform/TextCompare.h"

#include <iostream>

namespace qv {

namespace {

// The first movie control among the panel's children; null for a null panel or one whose movie was
// freed.
TFlashControl* MovieOf(ThvPanel* panel) {
    if (panel == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < panel->ControlCount(); ++i) {
        if (auto* movie = dynamic_cast<TFlashControl*>(panel->Controls(i))) {
            return movie;
        }
    }
    return nullptr;
}

// The box for a movie that cannot be shown: a single border in place of the bevels VIEWPanelCreate
// turned off.
void FrameEmptyPanel(ThvPanel* panel) {
    panel->SetBorderStyle(bsSingle);
    panel->Invalidate();
}

} // namespace

TMoviePanelSettings ParseMoviePanelType(const std::string& type) {
    TMoviePanelSettings settings;
    bool loopSeen = false;
    std::size_t start = 0;
    // Splits on single blanks; the loop runs once after the last blank so the final word is read,
    // and stops when start passes the size. Consecutive blanks and words without '=' yield
    // nothing.
    while (start <= type.size()) {
        std::size_t end = type.find(' ', start);
        if (end == std::string::npos) {
            end = type.size();
        }
        const std::string word = type.substr(start, end - start);
        start = end + 1;
        const std::size_t eq = word.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        const std::string name = word.substr(0, eq);
        // Only the first '=' splits, so a value may hold '='. Example: "quality=high LOOP=TRUE
        // loop=false" gives Quality "high" and Loop true, the later loop ignored.
        const std::string value = word.substr(eq + 1);
        if (SameTextAscii(name, "QUALITY") && !settings.Quality) {
            settings.Quality = value;
        } else if (SameTextAscii(name, "LOOP") && !loopSeen) {
            // Loop has no unset state of its own, so a flag records that the first LOOP was taken.
            loopSeen = true;
            settings.Loop = SameTextAscii(value, "True");
        }
    }
    return settings;
}

void TFrmMain::VIEWPanelCreate(TComponent*, const std::string&, const std::string& type,
                               const std::string& src, ThvPanel* panel) {
    if (panel == nullptr) {
        return;
    }
    // Bevels and border off so the client-aligned movie fills the panel.
    panel->SetBevelInner(bvNone);
    panel->SetBevelOuter(bvNone);
    panel->SetBorderStyle(bsNone);
    const TMoviePanelSettings settings = ParseMoviePanelType(type);
    TFlashControl* movie = nullptr;
    try {
        movie = TComponent::Create<TFlashControl>(panel);
        movie->SetParent(panel);
        movie->SetAlign(alClient);
        if (settings.Quality) {
            movie->SetQuality2(*settings.Quality);
        }
        movie->SetLoop(settings.Loop);
        // A missing entry is thrown so it ends in the same handler as a failed creation or load.
        if (docFile_ == nullptr || !docFile_->EntryExists(src)) {
            throw EFlashError("the book holds no entry of that name");
        }
        movie->LoadMovieFromStream(0, docFile_->ReadEntry(src));
        // A movie the player gives up on later leaves the same framed box.
        movie->OnLoadFailure = [panel](TComponent* sender, const std::string& why) {
            std::cerr << "qvview: movie not shown: " << why << "\n";
            // Hidden rather than freed; VIEWPanelPrint checks Visible and then prints the frame
            // instead of the picture.
            static_cast<TControl*>(sender)->SetVisible(false);
            FrameEmptyPanel(panel);
        };
    } catch (const std::exception& e) {
        std::cerr << "qvview: movie " << src << " not shown: " << e.what() << "\n";
        if (movie != nullptr) {
            // With the movie freed, MovieOf finds none and printing draws the empty frame.
            movie->Free();
        }
        FrameEmptyPanel(panel);
    }
}

void TFrmMain::VIEWPanelPrint(TComponent*, ThvPanel* panel, TBitmap* bitmap) {
    if (bitmap == nullptr) {
        return;
    }
    TCanvas& canvas = bitmap->Canvas();
    const TRect box{0, 0, bitmap->Width(), bitmap->Height()};
    TFlashControl* movie = MovieOf(panel);
    if (movie != nullptr && movie->Visible() && movie->Picture() != nullptr) {
        // The current picture is stretched over the whole bitmap, whatever its aspect.
        canvas.StretchDraw(box, const_cast<TBitmap&>(*movie->Picture()));
        return;
    }
    // No picture to print: the framed box the reader sees.
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Color = clWhite;
    canvas.Pen.Style = TPenStyle::psSolid;
    canvas.Pen.Width = 1;
    canvas.Pen.Color = clBlack;
    canvas.Rectangle(box);
}

} // namespace qv
