/*
 * Binds a document's form controls to the viewer. Connect gives the forms the viewer's paint
 * surface and routes each control event to the matching viewer event, looking up the handler at
 * the time the event fires. AfterLayout shows the control windows and raises ShowControls. The
 * next AfterPaint uses that flag to hide controls the pass did not place, then lowers it; on other
 * passes it only resets every control's Painted flag.
 */
#include "engine/view/ViewerForms.h"

#include "engine/layout/FormControls.h"
#include "engine/layout/SectionList.h"
#include "engine/view/Htmlview.h"
#include "platform/PaintPanel.h"

#include <algorithm>

namespace qv::viewer_forms {

void Connect(THTMLViewer& viewer, TSectionList& doc) {
    TDocumentForms& forms = FormsOf(doc);
    forms.Surface = viewer.PaintPanel();
    TFormEvents& e = forms.Events;
    // The event lambdas hold a raw pointer to the viewer, so the viewer must outlive this
    // document's forms.
    THTMLViewer* v = &viewer;
    e.OnObjectClick = [v](TFormControlObj* control, const std::string& text) {
        if (v->OnObjectClick) {
            v->OnObjectClick(v, control, text);
        }
    };
    e.OnObjectFocus = [v](TFormControlObj* control, const std::string& text) {
        if (v->OnObjectFocus) {
            v->OnObjectFocus(v, control, text);
        }
    };
    e.OnObjectBlur = [v](TFormControlObj* control, const std::string& text) {
        if (v->OnObjectBlur) {
            v->OnObjectBlur(v, control, text);
        }
    };
    e.OnObjectChange = [v](TFormControlObj* control, const std::string& text) {
        if (v->OnObjectChange) {
            v->OnObjectChange(v, control, text);
        }
    };
    // The text is passed by non-const reference so a handler can replace the file name the control
    // will show.
    e.OnFileBrowse = [v](TFormControlObj* control, std::string& text) {
        if (v->OnFileBrowse) {
            v->OnFileBrowse(v, control, text);
        }
    };
    // Submitting is posted: the handler may load another page, which frees this form. The
    // viewer looks for its handler when the call runs, so one set after loading counts.
    e.OnFormSubmit = [v](const std::string& action, const std::string& target,
                         const std::string& encType, const std::string& method,
                         const std::vector<std::string>& results) {
        v->FormSubmit(action, target, encType, method, results);
    };
    // Example: with top 100 and height 400, y 450 is left alone because it is at most 480. A
    // control at y 490 scrolls the view to max(0, 490 - 200) = 290.
    e.OnControlFocus = [v](TFormControlObj* control) {
        // Scrolled to the middle unless it lies between the top and 20 pixels above the
        // bottom already.
        const int top = v->VScrollBarPosition();
        const int height = v->SurfaceHeight();
        const int y = control->YValue;
        if (y < top || y > top + height - 20) {
            v->SetVScrollBarPosition(std::max(0, y - height / 2));
        }
    };
}

void AfterLayout(TSectionList& doc) {
    // Nothing happens until Connect has given the forms a surface.
    if (doc.Forms && doc.Forms->Surface != nullptr) {
        ShowControlWindows(doc);
        doc.ShowControls = true;
    }
}

void AfterPaint(TSectionList& doc, int windowHeight) {
    if (!doc.Forms) {
        return;
    }
    // Example: after a scroll to YOffset 300 with a 400-pixel window, controls not placed within
    // 300 to 700 are hidden.
    if (doc.ShowControls) {
        HideUnpaintedControls(doc, doc.YOffset, doc.YOffset + windowHeight);
        doc.ShowControls = false;
        return;
    }
    for (TFormControlObj* c : doc.Forms->AllControls) {
        c->Painted = false;
    }
}

// Only image inputs react; a null control or any other kind is ignored. The click uses the HitX
// and HitY stored on the control.
void Click(TFormControlObj* control) {
    if (control != nullptr && control->Kind == TFormControlKind::Image) {
        auto* input = static_cast<TImageFormControlObj*>(control);
        input->ImageClick(input->HitX, input->HitY);
    }
}

} // namespace qv::viewer_forms
