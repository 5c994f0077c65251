// Frame set documents as a frame viewer reads them: the frame set test and the reading of
// nested sets and frames, with a viewer that builds sets as deep as the reader asks.

#include "engine/parse/FrameSetReader.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace {

class TNullViewer : public qv::TFrameSetReceiver {
public:
    void NewFrame(qv::TFrameSetNode&, const qv::TAttributeList&, const std::string&) override {
        ++Frames;
    }
    qv::TFrameSetNode& NewFrameSet(qv::TFrameSetNode&) override { return Sets.emplace_back(); }
    void SetFrameSetAttributes(qv::TFrameSetNode&, const qv::TAttributeList&) override {}
    void CloseFrameSet(qv::TFrameSetNode&) override {}

    std::deque<qv::TFrameSetNode> Sets;
    int Frames = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)qv::IsFrameSet(text);
    TNullViewer viewer;
    qv::TFrameSetNode top;
    (void)qv::ParseFrameSet(text, "fuzz.htm", viewer, top);
    return 0;
}
