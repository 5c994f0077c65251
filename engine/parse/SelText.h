#pragma once
// Collectors for the painter's walk over selected text: one that counts, one that copies
// into a caller's buffer, and one that copies and then hands the text to the clipboard.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace qv {

// Runs are document text: the placeholders of embedded controls (2) and floating objects
// (4) are no text of their own, and a line-break placeholder (8) is not copied either.
class SelTextCount {
public:
    virtual ~SelTextCount() = default;
    virtual void AddText(std::u16string_view run);
    // The run, then CR LF.
    void AddTextCR(std::u16string_view run);
    virtual int Terminate();

protected:
    int Leng = 0;
};

// Copies into a buffer of fixed capacity; copying stops silently when one slot is left,
// which the terminating 0 takes.
class SelTextBuf : public SelTextCount {
public:
    SelTextBuf(char16_t* buffer, std::size_t capacity) : Buffer(buffer), BufferSize(capacity) {}
    void AddText(std::u16string_view run) override;
    // Writes the terminating 0; returns the units copied plus one.
    int Terminate() override;

protected:
    char16_t* Buffer;
    std::size_t BufferSize;
};

// Owns its buffer; terminating puts the text on the clipboard through the given sink.
class ClipBuffer : public SelTextBuf {
public:
    using TClipboardSink = std::function<void(std::u16string_view text)>;
    ClipBuffer(std::size_t capacity, TClipboardSink sink);
    int Terminate() override;

private:
    std::u16string Storage;
    TClipboardSink Sink;
};

} // namespace qv
