#pragma once
// The top-level widget of a form: reports what the window system does to the window
// (resizing, moving, closing, showing, activation) back to the form.

#include "platform/Form.h"
#include "platform/qt/WidgetBridge.h"

#include <QCloseEvent>
#include <QEvent>
#include <QHideEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QShowEvent>

namespace qv {

class TFormWindow : public TBridge<QWidget> {
public:
    explicit TFormWindow(TForm* form) : TBridge<QWidget>(form), form_(form) {}

    TForm* Form() const { return control_ != nullptr ? form_ : nullptr; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    TForm* form_;
};

} // namespace qv
