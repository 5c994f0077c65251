/*
 * Builds and runs the viewer's message and input dialogs. Each builder measures its font's dialog
 * units and its text, hands them to the layout functions, and places an icon, label, edit and
 * buttons in the boxes returned. The Custom* entry points either show such a form modally or pass
 * a TDialogRequest to the handler and return its answer. They take the handler path, building no
 * form, when SetDialogHandler has installed one. That handler, kept in a function-local static, is
 * the only shared state.
 */
#include "app/CustomDialogs.h"

#include "platform/Button.h"
#include "platform/CodePage.h"
#include "platform/Edit.h"
#include "platform/Font.h"
#include "platform/Form.h"
#include "platform/Image.h"
#include "platform/Picture.h"
#include "platform/StandardIcons.h"
#include "platform/Bitmap.h"
#include "platform/Label.h"
#include "platform/Screen.h"
#include "platform/TextMetrics.h"

#include <algorithm>

namespace qv {
namespace {

// Lives for the whole run; an empty function means no handler is installed.
TDialogHandler& Handler() {
    static TDialogHandler handler;
    return handler;
}

int TextWidth(const TFont& font, const std::string& utf8) {
    return TextMetrics().Face(font).TextWidth(Utf8ToUtf16(utf8));
}

// Width and height of the message wrapped at `maxWidth`: lines break at blanks where
// the next word would pass the width, and at line ends; tabs count as 8 blanks.
TSize WrappedTextSize(const TFont& font, const std::string& utf8, int maxWidth) {
    // Worked example with assumed widths: in "aa bb cc" each word is 40 and a blank 10, and
    // maxWidth is 100. "aa bb" (90) fits but "aa bb cc" (140) does not, so the first line ends
    // after bb. The blanks after it are skipped and "cc" forms the second line, giving two lines
    // with widest 90.
    TFontFace& face = TextMetrics().Face(font);
    const int lineHeight = face.Metric().Height;
    std::u16string text = Utf8ToUtf16(utf8);
    std::u16string expanded;
    for (char16_t c : text) {
        if (c == u'\t') {
            expanded.append(8, u' ');
        } else if (c != u'\r') {
            expanded.push_back(c);
        }
    }
    int widest = 0;
    int lines = 0;
    std::size_t start = 0;
    // An empty message or an empty paragraph still counts one line, since the do loop runs at
    // least once. A trailing line end therefore adds a blank line.
    while (start <= expanded.size()) {
        const std::size_t end = std::min(expanded.find(u'\n', start), expanded.size());
        const std::u16string_view paragraph(expanded.data() + start, end - start);
        // Greedy word wrap of one paragraph.
        std::size_t lineStart = 0;
        do {
            std::size_t lineEnd = paragraph.size();
            // When the whole rest fits, the line runs to the paragraph's end without measuring
            // words.
            if (face.TextWidth(paragraph.substr(lineStart)) > maxWidth) {
                // lastFit remembers the end of the longest run of whole words that fits. When even
                // the first word is too wide, the line ends at the first blank after its start, so
                // widest can then exceed maxWidth.
                std::size_t lastFit = std::u16string_view::npos;
                std::size_t pos = lineStart;
                while (true) {
                    const std::size_t blank = paragraph.find(u' ', pos);
                    const std::size_t wordEnd = blank == std::u16string_view::npos ? paragraph.size() : blank;
                    if (face.TextWidth(paragraph.substr(lineStart, wordEnd - lineStart)) > maxWidth) {
                        break;
                    }
                    lastFit = wordEnd;
                    if (blank == std::u16string_view::npos) {
                        break;
                    }
                    pos = blank + 1;
                }
                // A single word wider than the line stands on a line of its own.
                lineEnd = lastFit != std::u16string_view::npos && lastFit > lineStart ? lastFit
                          : paragraph.find(u' ', lineStart) == std::u16string_view::npos
                              ? paragraph.size()
                              : paragraph.find(u' ', lineStart);
            }
            widest = std::max(widest, face.TextWidth(paragraph.substr(lineStart, lineEnd - lineStart)));
            ++lines;
            lineStart = lineEnd;
            while (lineStart < paragraph.size() && paragraph[lineStart] == u' ') {
                ++lineStart;
            }
        } while (lineStart < paragraph.size());
        if (end >= expanded.size()) {
            break;
        }
        start = end + 1;
    }
    return {widest, lines * lineHeight};
}

std::unique_ptr<TForm> NewDialogForm(const std::string& caption) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBorderStyle(bsDialog);
    form->SetCaption(caption);
    return form;
}

} // namespace

// Returns the handler it replaces so that a test can put it back afterwards.
TDialogHandler SetDialogHandler(TDialogHandler handler) {
    TDialogHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

TDialogUnits DialogUnitsOf(const TFont& font) {
    TFontFace& face = TextMetrics().Face(font);
    // Integer division: letters measuring 364 pixels in all give a unit width of 7.
    const int width = face.TextWidth(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return {width / 52, face.Metric().Height};
}

std::unique_ptr<TForm> CreateMessageDialog(const std::string& caption, const std::string& message,
                                           TMsgDlgType type, TMsgDlgButtons buttons,
                                           const std::vector<std::string>& captions) {
    auto form = NewDialogForm(caption);
    TMessageDialogInput in;
    in.Units = DialogUnitsOf(*form->Font());
    in.Type = type;
    // Bits at or above kButtonKinds are cleared before the layout sees them.
    in.Buttons = buttons & ((1u << kButtonKinds) - 1);
    in.Captions = captions;
    for (const auto& c : captions) {
        in.CaptionWidths.push_back(TextWidth(*form->Font(), c));
    }
    // The message wraps at half the screen width, measured in the same font the label uses.
    const TSize text = WrappedTextSize(*form->Font(), message, Screen().Width() / 2);
    in.TextWidth = text.cx;
    in.TextHeight = text.cy;
    const TMessageDialogLayout layout = LayoutMessageDialog(in);

    form->SetClientWidth(layout.ClientWidth);
    form->SetClientHeight(layout.ClientHeight);
    // Centring uses Width, which follows from the client size just set.
    form->SetLeft(Screen().Width() / 2 - form->Width() / 2);
    form->SetTop(Screen().Height() / 2 - form->Height() / 2);

    if (layout.HasIcon) {
        auto* icon = TComponent::Create<TImage>(form.get());
        icon->SetName("Image");
        icon->SetParent(form.get());
        icon->SetBounds(layout.Icon.Left, layout.Icon.Top, layout.Icon.Width, layout.Icon.Height);
        // The table is indexed by the numeric value of type, so its order must follow
        // TMsgDlgType's first four values. It is reached only when the layout reports an icon.
        static constexpr TStandardIcon kIcons[] = {TStandardIcon::Warning, TStandardIcon::Error,
                                                   TStandardIcon::Information,
                                                   TStandardIcon::Question};
        icon->Picture()->SetGraphic(StandardIconBitmap(kIcons[static_cast<int>(type)], 32));
    }
    auto* label = TComponent::Create<TLabel>(form.get());
    label->SetName("Message");
    label->SetParent(form.get());
    label->SetAutoSize(false);
    label->SetWordWrap(true);
    // With accelerator marks off, an "&" in the message shows as itself.
    label->SetShowAccelChar(false);
    label->SetCaption(message);
    label->SetBounds(layout.Message.Left, layout.Message.Top, layout.Message.Width,
                     layout.Message.Height);

    for (const auto& place : layout.Buttons) {
        auto* button = TComponent::Create<TButton>(form.get());
        button->SetParent(form.get());
        button->SetCaption(place.Caption);
        button->SetBounds(place.Bounds.Left, place.Bounds.Top, place.Bounds.Width,
                          place.Bounds.Height);
        // When the button is pressed, ShowModal returns this result.
        button->SetModalResult(place.ModalResult);
        button->SetDefault(place.IsDefault);
        button->SetCancel(place.IsCancel);
    }
    return form;
}

std::unique_ptr<TForm> CreateInputDialog(const std::string& caption, const std::string& prompt,
                                         const std::vector<std::string>& captions, bool masked,
                                         const std::string& value) {
    auto form = NewDialogForm(caption);
    const TDialogUnits units = DialogUnitsOf(*form->Font());
    // The edit is created before the layout because its height feeds the layout.
    auto* edit = TComponent::Create<TEdit>(form.get());
    const TInputDialogLayout layout = LayoutInputDialog(units, edit->Height());
    form->SetClientWidth(layout.ClientWidth);
    form->SetClientHeight(layout.ClientHeight);
    form->SetLeft(Screen().Width() / 2 - form->Width() / 2);
    form->SetTop(Screen().Height() / 2 - form->Height() / 2);

    auto* label = TComponent::Create<TLabel>(form.get());
    label->SetName("Prompt");
    label->SetParent(form.get());
    label->SetCaption(prompt);
    label->SetLeft(layout.PromptLeft);
    label->SetTop(layout.PromptTop);

    // CustomInputQuery finds the edit by the name "Edit", so the two names must stay in step.
    edit->SetName("Edit");
    edit->SetParent(form.get());
    edit->SetBounds(layout.Edit.Left, layout.Edit.Top, layout.Edit.Width, layout.Edit.Height);
    edit->SetMaxLength(TInputDialogLayout::kMaxLength);
    edit->SetPasswordChar(masked ? '*' : 0);
    edit->SetCaption(value);
    // The text is selected so that typing replaces the given value.
    edit->SelectAll();

    const TBox* boxes[] = {&layout.Accept, &layout.Cancel};
    for (int i = 0; i < 2; ++i) {
        auto* button = TComponent::Create<TButton>(form.get());
        button->SetParent(form.get());
        // A button without a caption in the list is left blank.
        button->SetCaption(i < static_cast<int>(captions.size()) ? captions[static_cast<size_t>(i)] : "");
        button->SetBounds(boxes[i]->Left, boxes[i]->Top, boxes[i]->Width, boxes[i]->Height);
        button->SetModalResult(i == 0 ? mrOk : mrCancel);
        button->SetDefault(i == 0);
        button->SetCancel(i == 1);
    }
    return form;
}

int CustomMessageDlgPos(const std::string& caption, const std::string& message, TMsgDlgType type,
                        TMsgDlgButtons buttons, const std::vector<std::string>& captions,
                        int /*helpContext*/, int x, int y, const std::string& /*helpFile*/) {
    // With a handler installed no form is built, and x and y have no effect.
    if (Handler()) {
        TDialogRequest request{false, caption, message, type, buttons, captions, false};
        return Handler()(request).ModalResult;
    }
    auto form = CreateMessageDialog(caption, message, type, buttons, captions);
    // Applied after the form has centred itself, so only the given coordinate moves.
    if (x >= 0) {
        form->SetLeft(x);
    }
    if (y >= 0) {
        form->SetTop(y);
    }
    return form->ShowModal();
}

int CustomMessageDlg(const std::string& caption, const std::string& message, TMsgDlgType type,
                     TMsgDlgButtons buttons, const std::vector<std::string>& captions,
                     int helpContext) {
    return CustomMessageDlgPos(caption, message, type, buttons, captions, helpContext, -1, -1, "");
}

bool CustomInputQuery(const std::string& caption, const std::string& prompt,
                      const std::vector<std::string>& captions, bool masked, std::string& value) {
    if (Handler()) {
        TDialogRequest request{true, caption, prompt, TMsgDlgType::mtCustom, 0, captions, masked};
        const TDialogAnswer answer = Handler()(request);
        // An answer without a value counts as cancel and leaves value as it was.
        if (answer.Value) {
            value = *answer.Value;
            return true;
        }
        return false;
    }
    auto form = CreateInputDialog(caption, prompt, captions, masked, value);
    // Cancelling or closing the dialog leaves value unchanged.
    if (form->ShowModal() != mrOk) {
        return false;
    }
    if (auto* edit = dynamic_cast<TEdit*>(form->FindComponent("Edit"))) {
        value = edit->Caption();
    }
    return true;
}

} // namespace qv
