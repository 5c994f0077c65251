#include "engine/parse/ScriptText.h"

#include "engine/parse/HtmlTokenizer.h"

#include <string_view>

namespace qv {

namespace {

constexpr std::string_view kEndTag = "</SCRIPT";

} // namespace

std::string ReadScriptText(THtmlTokenizer& reader) {
    const bool savedNoComment = reader.NoComment;
    reader.NoComment = true;
    std::string text;
    // The start tag's '>' is still the current character.
    if (reader.Ch() == '>') {
        reader.ReadChar();
    }
    // Characters that may be the start of the end tag wait here until it is clear.
    std::string pending;
    while (!reader.AtEnd()) {
        const char c = reader.Ch();
        const char upper = reader.UpperCh();
        if (upper == kEndTag[pending.size()]) {
            pending += c;
            if (pending.size() == kEndTag.size()) {
                break;
            }
            reader.ReadChar();
            continue;
        }
        if (!pending.empty()) {
            text += pending;
            pending.clear();
            continue; // the character may itself start the end tag
        }
        if (c == '\r') {
            text += "\r\n";
        } else {
            text += c;
        }
        reader.ReadChar();
    }
    if (pending.size() == kEndTag.size()) {
        while (!reader.AtEnd() && reader.Ch() != '>') {
            reader.ReadChar();
        }
        if (reader.Ch() == '>') {
            reader.ReadChar();
        }
    } else {
        text += pending;
    }
    reader.NoComment = savedNoComment;
    return text;
}

} // namespace qv
