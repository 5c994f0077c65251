/*
 * Tests for the skinned navigation-pane controls, each run against a real TForm that owns and
 * parents the controls under test. They check that TQVPanel tiles its background picture inside
 * its bevels, and that TQVShapeImage cuts the form's window to the union of the shaped images'
 * regions and turns mouse moves into window moves or resizes. They also check that a transparent
 * auto-sized image shapes itself by its pixels, that the tree image art yields distinct pictures
 * at two scales, and that a compiled form template loads, links and paints these controls through
 * the class registry.
 */
#include "navpane/NavPaneClasses.h"
#include "navpane/QVPagecontrol.h"
#include "navpane/QVPanel.h"
#include "navpane/QVPictureButton.h"
#include "navpane/QVShapeImage.h"
#include "navpane/TreeImageArt.h"
#include "navpane/TreeImages.h"
#include "platform/Bitmap.h"
#include "platform/ClassRegistry.h"
#include "platform/ComponentReader.h"
#include "platform/Form.h"
#include "platform/ImageList.h"
#include "platform/Picture.h"
#include "platform/StandardClasses.h"
#include "platform/TemplateText.h"
#include "platform/ListBox.h"
#include "platform/TreeView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace qv {
namespace {

// Subclass that lets a test feed mouse-move events at control coordinates by reaching MouseMove
// with 0 as its first argument.
class TTestShapeImage : public TQVShapeImage {
public:
    using TQVShapeImage::TQVShapeImage;
    void Move(int x, int y) { MouseMove(0, x, y); }
};

// Builds a picture holding a bitmap filled with one colour; the returned pointer owns it, so it
// lives until the test's local goes out of scope.
std::unique_ptr<TPicture> PictureOf(int width, int height, TColor color) {
    auto bitmap = std::make_unique<TBitmap>(width, height);
    bitmap->Canvas().Brush = {color, TBrushStyle::bsSolid};
    bitmap->Canvas().FillRect({0, 0, width, height});
    auto picture = std::make_unique<TPicture>();
    picture->SetGraphic(std::move(bitmap));
    return picture;
}

TEST(QVPanelTest, TilesTheBackgroundInsideTheBevels) {
    TForm form(nullptr);
    auto* panel = TComponent::Create<TQVPanel>(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 50, 30);
    // With no background set there is nothing to tile.
    EXPECT_TRUE(panel->TilePositions().empty());
    const auto picture = PictureOf(20, 20, clRed);
    panel->SetBackground(picture.get());
    ASSERT_EQ(panel->Background()->Width(), 20);

    // 3 x 2 copies, the last ones cut at the edges.
    const std::vector<TPoint> expected = {{0, 0}, {20, 0}, {40, 0}, {0, 20}, {20, 20}, {40, 20}};
    // 50 x 30 with 20-pixel tiles gives x at 0, 20, 40 and y at 0, 20, ordered row by row; the 40
    // column and 20 row overhang the panel and are clipped.
    EXPECT_EQ(panel->TilePositions(), expected);
    EXPECT_EQ(panel->TileArea(), Rect(0, 0, 50, 30));

    // Both bevels count, each with its width.
    panel->SetBevelOuter(bvRaised);
    panel->SetBevelInner(bvLowered);
    panel->SetBevelWidth(2);
    // Two bevels of width 2 inset each side by 4: 50 - 4 = 46 and 30 - 4 = 26, leaving 42 x 22,
    // which still needs 3 x 2 tiles of 20.
    EXPECT_EQ(panel->TileArea(), Rect(4, 4, 46, 26));
    EXPECT_EQ(panel->TilePositions().front(), (TPoint{4, 4}));
    EXPECT_EQ(panel->TilePositions().size(), 3u * 2u);
}

TEST(QVShapeImageTest, ShapedImagesCutTheWindowToTheUnionOfTheirRegions) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 200);
    auto* first = TComponent::Create<TTestShapeImage>(&form);
    first->SetParent(&form);
    first->SetBounds(0, 0, 50, 40);
    auto* second = TComponent::Create<TTestShapeImage>(&form);
    second->SetParent(&form);
    second->SetBounds(100, 60, 30, 30);

    first->SetShaped(true);
    ASSERT_NE(form.WindowRegion(), nullptr);
    // With only the first image shaped, the window region is exactly its bounds.
    EXPECT_EQ(form.WindowRegion()->BoundingBox(), Rect(0, 0, 50, 40));

    // The later image speaks for both once it has a region.
    second->SetShaped(true);
    ASSERT_TRUE(second->Region());
    // The region is kept in form coordinates: 100 + 30 = 130 and 60 + 30 = 90.
    EXPECT_EQ(second->Region()->BoundingBox(), Rect(100, 60, 130, 90));
    EXPECT_TRUE(form.WindowRegion()->Contains({10, 10}));
    EXPECT_TRUE(form.WindowRegion()->Contains({110, 70}));
    // (80, 10) lies between the two images, outside the union.
    EXPECT_FALSE(form.WindowRegion()->Contains({80, 10}));

    // Inside the outline the image moves the window; at the edge it does not.
    first->Move(20, 20);
    EXPECT_TRUE(first->Moving());
    // x = 2 is within the edge band of the 50-wide image, so this move starts neither a move nor a
    // resize under the current drag style.
    first->Move(2, 20);
    EXPECT_FALSE(first->Moving());
    EXPECT_FALSE(first->Resizing());
    // An image sized by its left edge offers resizing exactly there.
    first->SetDragStyle(dsSizeLeft);
    first->Move(2, 20);
    EXPECT_TRUE(first->Resizing());

    // A maximised window neither moves nor resizes.
    form.SetWindowState(wsMaximized);
    first->SetDragStyle(dsMove);
    first->Move(20, 20);
    EXPECT_FALSE(first->Moving());
    EXPECT_FALSE(first->Resizing());
}

TEST(QVShapeImageTest, TransparentAutoSizedBitmapsShapeByTheirPixels) {
    TForm form(nullptr);
    auto* image = TComponent::Create<TQVShapeImage>(&form);
    image->SetParent(&form);
    image->SetBounds(10, 10, 105, 105);
    // AutoSize shrinks the 105 x 105 bounds to the picture's size once it is assigned.
    image->SetAutoSize(true);
    image->SetTransparent(true);
    // A 6 x 4 picture whose bottom-left pixel (the transparent colour) is white and whose
    // top-right 2 x 2 block is opaque.
    auto picture = PictureOf(6, 4, clWhite);
    TBitmap& bitmap = picture->Bitmap();
    for (int y = 0; y < 2; ++y) {
        for (int x = 4; x < 6; ++x) {
            bitmap.Canvas().SetPixel(x, y, clBlue);
        }
    }
    image->SetPicture(picture.get());
    EXPECT_EQ(image->BoundsRect(), Bounds(10, 10, 6, 4));
    image->SetShaped(true);
    ASSERT_TRUE(image->Region());
    // The opaque block at x 4..6, y 0..2 of the picture, offset by the image's origin (10, 10),
    // gives 14..16 and 10..12.
    EXPECT_EQ(image->Region()->BoundingBox(), Rect(14, 10, 16, 12));

    // Without Transparent the whole rectangle counts.
    image->SetTransparent(false);
    // BuildRegion is called explicitly so the region reflects the changed Transparent flag.
    image->BuildRegion();
    EXPECT_EQ(image->Region()->BoundingBox(), Rect(10, 10, 16, 14));
}

TEST(TreeImageArtTest, FortyThreeImagesWithSharpTwins) {
    TImageList list(nullptr);
    AddTreeImages(list);
    ASSERT_EQ(list.Count(), kTreeImageCount);

    TBitmap picture;
    // Image 0 at scale 1 must be blank: every one of its 16 x 16 pixels carries the mask colour.
    PaintTreeImage(picture, 0, 1);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            ASSERT_EQ(picture.Canvas().Pixel(x, y) & 0xFFFFFF, kTreeImageMask) << "image 0 is empty";
        }
    }
    // Every picture is drawn, and no two are alike.
    std::set<std::string> seen;
    for (int i = 1; i < kTreeImageCount; ++i) {
        PaintTreeImage(picture, i, 1);
        // PNG bytes serve as a fingerprint; a failed insert means two indices painted identical
        // pictures.
        EXPECT_TRUE(seen.insert(picture.SaveToPngBytes()).second) << i;
        TBitmap sharp;
        PaintTreeImage(sharp, i, 2);
        // Scale 2 doubles the 16-pixel width to 32.
        EXPECT_EQ(sharp.Width(), 32);
    }
}

TEST(NavPaneTemplateTest, ATemplateLoadsAndPaintsTheSkinnedControls) {
    TClassRegistry registry;
    RegisterStandardClasses(registry);
    // Both registrations are needed: the template names TForm as well as the nav-pane classes.
    RegisterNavPaneClasses(registry);
    const std::string text = R"(object Skin: TForm
  Left = 0
  Top = 0
  Width = 400
  Height = 300
  object Back: TQVPanel
    Left = 0
    Top = 0
    Width = 400
    Height = 40
    object Shape: TQVShapeImage
      Left = 4
      Top = 4
      Width = 30
      Height = 30
      DragStyle = dsSizeRight
      Tiled = True
    end
  end
  object TabButton: TQVPictureButton
    Left = 40
    Top = 4
    Hint = 'INDEX'
  end
  object Pane: TQVPagecontrol
    Left = 0
    Top = 48
    Width = 200
    Height = 240
    TabIndex = 1
    Controlstyle = csFlat
    BorderWidth = 6
    PictureTabIndex = TabButton
  end
end
)";
    // The text is compiled to binary resource form and then streamed into the existing form, with
    // class names resolved through the registry.
    const std::string bytes = CompileTemplateText(text);
    TForm form(nullptr);
    ReadComponentRes({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, form,
                     registry);
    auto* pane = dynamic_cast<TQVPagecontrol*>(form.FindComponent("Pane"));
    auto* button = dynamic_cast<TQVPictureButton*>(form.FindComponent("TabButton"));
    auto* shape = dynamic_cast<TQVShapeImage*>(form.FindComponent("Shape"));
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(pane->TabIndex(), 1);
    EXPECT_EQ(pane->Controlstyle(), csFlat);
    // PictureTabIndex is written as a component name in the template and must resolve to the
    // loaded button.
    EXPECT_EQ(pane->PictureTabIndex(), button);
    EXPECT_TRUE(button->Enabled());
    // The template gives the button no Width or Height, yet it ends up 32 x 32.
    EXPECT_EQ(button->BoundsRect(), Bounds(40, 4, 32, 32));
    EXPECT_EQ(shape->DragStyle(), dsSizeRight);
    EXPECT_TRUE(shape->Tiled());
    // Loaded: the pages sit on the window, with their pictures.
    EXPECT_EQ(pane->IndexList()->Parent(), &form);
    EXPECT_EQ(pane->TreeImages()->Count(), kTreeImageCount);
    EXPECT_TRUE(pane->IndexList()->Visible());
    EXPECT_FALSE(pane->ContentTree()->Visible());

    // Saving a screenshot exercises painting the whole loaded form.
    const std::string shot = (std::filesystem::path(testing::TempDir()) / "skin.png").string();
    EXPECT_TRUE(form.SaveScreenshot(shot));
}

} // namespace
} // namespace qv
