#pragma once
// TImageObj: a picture in a section's text (IMG, image inputs) or behind a block or list
// marker. It asks the document for its picture at its first layout, sizes itself from its
// attributes and the picture, and paints the picture, or a placeholder with the alt text
// while the picture is awaited or could not be had.

#include "engine/layout/FloatingObj.h"
#include "engine/parse/UrlTarget.h"
#include "platform/Colors.h"

#include <memory>
#include <string>
#include <string_view>

namespace qv {

class TAttributeList;
class TBitmap;
class TCanvas;
class TFont;
class TGIFImage;
class TProperties;
class TSectionList;

// What the document's image request yields for one occurrence.
struct TImagePicture {
    std::shared_ptr<TBitmap> Bitmap; // a still picture; transparent pixels have alpha 0
    std::unique_ptr<TGIFImage> Gif;  // an animation: this occurrence's own copy
    bool Waiting = false;            // the application delivers it later
    int Transparent = 0;             // 0 none, 1 lower-left corner, 2 from the picture, 3 alpha
    bool Ok() const { return Bitmap != nullptr || Gif != nullptr; }
};

// vertical-align, float, width, height and title from an element's style, for any object.
void ApplyObjectProperties(TFloatingObj& obj, TProperties& props);

class TImageObj : public TFloatingObj {
public:
    // An IMG (or image input) with its attributes; `inLink` gives it the link border.
    TImageObj(TSectionList* document, const TAttributeList& attributes, int position,
              bool inLink);
    // A background or list-marker picture: the name only, no border, no space.
    TImageObj(TSectionList* document, std::string_view source);
    ~TImageObj() override;

    // vertical-align, float, width, height and title from the element's style.
    void ApplyProperties(TProperties& props);

    void Layout(TCanvas* canvas, int heightBasis, int widthBasis, TFontObj* font) override;
    std::unique_ptr<TFloatingObj> Clone() const override;
    void SetHoverState(int state) override;
    // Paints the box whose outer top-left corner is (x, y).
    void Draw(TCanvas& canvas, int x, int y, TColor textColor, bool focused) override;

    // Asks for the picture now (layout does it on first need).
    void LoadPicture();
    // The awaited picture arrives (or, when it is no picture, the error picture shows).
    void ReceivePicture(TImagePicture picture);
    // A real picture is shown (not a placeholder).
    bool HasPicture() const { return Bitmap != nullptr || Gif != nullptr; }
    // The picture could not be had (an error picture shows).
    bool Failed() const { return Error; }
    TGIFImage* Animation() const { return Gif.get(); }
    const std::shared_ptr<TBitmap>& Picture() const { return Bitmap; }
    // Keeps a link the image answers with (a map area's, or an ISMAP link with the point
    // appended) for the caller of a hit test; valid until the next one.
    TUrlTarget* HoldLink(const TUrlTarget& link) {
        MapTarget = link;
        return &MapTarget;
    }

    TSectionList* Document = nullptr;
    std::string Source;
    bool IsMap = false;
    bool UseMap = false;
    std::string MapName; // upper case, without "#"
    bool Transp = false;
    bool Active = false;
    bool Waiting = false;
    bool InLink = false;
    int Transparent = 0;
    // The font of the text around the picture: a missing picture's alt text reads in it,
    // as in browsers. Null for pictures without alt text (and backgrounds).
    std::shared_ptr<const TFont> AltTextFont;
    int DrawWidth = 0; // the picture's size inside the border
    int DrawHeight = 0;
    bool Painted = false;
    // An image input's control: clicks on the picture go to it (not owned).
    TFormControlObj* FormControl = nullptr;

private:
    TImageObj() = default;
    void Obtain(TImagePicture picture);
    void ComputeSize(int heightBasis, int widthBasis);

    std::shared_ptr<TBitmap> Bitmap;
    std::unique_ptr<TGIFImage> Gif;
    bool Asked = false;
    bool Error = false;
    TUrlTarget MapTarget;
};

} // namespace qv
