#pragma once
// A list of small images of one size, drawn by index (tree nodes, menu items, buttons).
// Controls that use a list link to it and are told when it changes or goes away.

#include "platform/Colors.h"
#include "platform/Component.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QImage;

namespace qv {

class TBitmap;
class TCanvas;

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* owner);
    ~TImageList() override;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Changing the size removes every image.
    void SetSize(int width, int height);
    void SetWidth(int value) { SetSize(value, height_); }
    void SetHeight(int value) { SetSize(width_, value); }
    TColor BkColor() const { return bkColor_; }
    void SetBkColor(TColor value);

    int Count() const { return static_cast<int>(images_.size()); }
    // Adds the images a bitmap holds side by side (its width divided by Width, at least
    // one), pixels of maskColor transparent; clNone keeps every pixel. Returns the index of
    // the first one added, or -1 for an empty bitmap.
    int AddMasked(const TBitmap& bitmap, TColor maskColor);
    int Add(const TBitmap& bitmap) { return AddMasked(bitmap, clNone); }
    // Gives image `index` a version at twice its size, drawn instead on screens that scale
    // by two or more so the picture stays sharp. False for a bad index or a bitmap of
    // another size.
    bool SetDoubleSize(int index, const TBitmap& bitmap, TColor maskColor);
    void Delete(int index);
    void Clear();

    // Draws an image with its top-left corner at (x, y); nothing for a bad index.
    void Draw(TCanvas& canvas, int x, int y, int index) const;
    // The image for Qt widgets (platform code only); null for a bad index.
    const QImage* Image(int index) const;
    // The double-size version (with a device pixel ratio of 2), or null.
    const QImage* DoubleSizeImage(int index) const;

    // Users register a callback under a key: called with false after a change and with true
    // when the list is being freed.
    void Link(const void* key, std::function<void(bool freed)> callback);
    void Unlink(const void* key);

private:
    void Changed();

    int width_ = 16;
    int height_ = 16;
    TColor bkColor_ = clNone;
    std::vector<std::unique_ptr<QImage>> images_;
    std::vector<std::unique_ptr<QImage>> doubles_; // parallel to images_, may hold nulls
    std::map<const void*, std::function<void(bool)>> links_;
};

} // namespace qv
