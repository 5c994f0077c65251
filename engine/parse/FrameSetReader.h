#pragma once
// Frame set documents: telling them from ordinary pages, and reading their FRAMESET and
// FRAME tags into the frame viewer, which builds the frames itself.

#include <functional>
#include <string>

namespace qv {

class TAttributeList;

// A frame set as the frame viewer holds it; the reader only passes it back.
class TFrameSetNode {
public:
    virtual ~TFrameSetNode() = default;
};

// What the reader asks of the frame viewer, and the events it raises on its behalf.
class TFrameSetReceiver {
public:
    virtual ~TFrameSetReceiver() = default;
    // A FRAME in `set`, read from the frame set document `fileName`.
    virtual void NewFrame(TFrameSetNode& set, const TAttributeList& attributes,
                          const std::string& fileName) = 0;
    // A nested FRAMESET in `set`; its frames go into the set returned.
    virtual TFrameSetNode& NewFrameSet(TFrameSetNode& set) = 0;
    virtual void SetFrameSetAttributes(TFrameSetNode& set, const TAttributeList& attributes) = 0;
    // The set's last member has been read.
    virtual void CloseFrameSet(TFrameSetNode& set) = 0;

    std::function<void(const std::string& name, const std::string& language,
                       const std::string& script)>
        OnScript;
    std::function<void(const std::string& httpEquiv, const std::string& name,
                       const std::string& content)>
        OnMeta;
    std::function<void(const std::string& source, int loop, bool terminate)> OnSoundRequest;
};

// What the head of a frame set document declares.
struct TFrameSetHead {
    std::u16string Title;
    std::string Base;
    std::string BaseTarget;
};

// Whether the document is a frame set: a FRAMESET comes before anything a page body holds.
bool IsFrameSet(std::string text);

// Reads the frame set document `text` (named `fileName`) into `set` through `viewer`.
// Damaged documents give what could be read.
TFrameSetHead ParseFrameSet(std::string text, const std::string& fileName,
                            TFrameSetReceiver& viewer, TFrameSetNode& set);

} // namespace qv
