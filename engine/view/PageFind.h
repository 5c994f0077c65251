#pragma once
// Found text across the page shown: the marks of every viewer of the topic view (all the
// frames of a frame set) taken as one list in frame order, with one current find.

#include <string>
#include <vector>

namespace qv {

class TFVBase;
class THTMLViewer;

class TPageFind {
public:
    explicit TPageFind(TFVBase& view) : view_(view) {}

    // Marks the terms in every viewer and returns how many finds there are; none is current.
    int Find(const std::vector<std::u16string>& terms, bool matchCase);
    void Clear();
    // The finds now marked: a new page starts without marks, so this falls to 0 by itself.
    int Count() const;
    // The current find, counted from 0 over all frames; -1 when none.
    int Current() const;
    // Makes find `index` current and scrolls its frame to it; false when there is none such.
    bool Show(int index);
    // Steps to the next or previous find, round the end; false when nothing is marked.
    bool Step(bool backwards);

private:
    std::vector<THTMLViewer*> Viewers() const;

    TFVBase& view_;
};

} // namespace qv
