#pragma once
// The text form of window templates, as visual form designers write it, and its
// translation to and from the binary form that ComponentReader.h reads.
//
//   object Form1: TFrmMain            (inherited / inline for the prefix flags; an
//     Caption = 'Q&V viewer'           optional " [N]" after the class gives the child
//     Font.Height = -13                position)
//     Items.Strings = (
//       'one'
//       'two')
//     Anchors = [akLeft, akTop]
//     Columns = <
//       item [2]
//         Width = 64
//       end>
//     Picture.Data = {
//       0754426974...}
//     object VIEW: TFrameViewer
//       PopupMenu = PopupMenu1
//     end
//   end
//
// Values: integers (decimal, or hexadecimal after "$") take the smallest of the 8-, 16-
// and 32-bit codes, and the 64-bit code beyond; floats ("1.5", "2e10") the 80-bit code,
// with suffix s, c or d the single, currency and date codes; True, False, nil; other
// identifiers (dotted allowed); strings in single quotes with '' for a quote, #nnn for a
// character code and + to continue on the next line; [sets]; (lists); {hex bytes};
// <collections>. The text is UTF-8: a string holding any character above 127, literal
// or #nnn, becomes a UTF-16 string, as other template writers store such text; a plain
// ASCII string becomes 8-bit bytes, of the short code up to 255 bytes and the long code
// beyond.
//
// Decompiling a template and compiling the text gives back the same bytes for every
// template in the canonical form that compiling writes. Other templates come back
// canonical: a 64-bit or long-string code holding a value that fits a shorter one, a
// UTF-16 string of plain ASCII, a header whose name is not the root class, and an 8-bit
// string with bytes above 127, which comes back as the characters the reader makes of
// those bytes (in the system code page) and so compiles to UTF-16.

#include "platform/Exception.h"

#include <string>
#include <string_view>

namespace qv {

// A syntax error in the text form, or a binary template that has no text form; the
// message names the line for text.
class ETemplateTextError : public Exception {
public:
    using Exception::Exception;
};

// Text to a template entry: resource header (0xFF, type 10, the root class name in upper
// case, flags 0x1030, data size) and component stream.
std::string CompileTemplateText(std::string_view text);

// A template entry (with resource header, or a bare "TPF0" stream) to text. Raises
// EReadError for a malformed template and ETemplateTextError for one whose content
// the text form cannot hold (a name that is no identifier, a non-finite float).
std::string DecompileTemplate(std::string_view bytes);

} // namespace qv
