/*
 * Builds the find bar as a QFrame laid out in one row: label, word box, previous and next arrows,
 * case check box, status label and close button. Only the frame becomes the control's widget.
 * Every other part is found again by object name through Part, so each accessor works from
 * Handle(), and the names must stay unique under the frame. Widget signals and keys become
 * OnChange, OnFindNext and OnCloseBar. Each event is raised inside a try block that reports
 * exceptions instead of letting them leave the Qt handler.
 */
#include "platform/FindBar.h"

#include "platform/ControlTypes.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/WidgetBridge.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace qv {

namespace {

// F3 is two codes past F1: 0x70 + 2 = 0x72.
constexpr std::uint16_t kKeyF3 = VK_F1 + 2;

// The widgets of the bar, found by name under its frame.
constexpr const char* kBox = "qvFindBox";
constexpr const char* kLabel = "qvFindLabel";
constexpr const char* kStatus = "qvFindStatus";
constexpr const char* kCase = "qvFindCase";
constexpr const char* kPrevious = "qvFindPrevious";
constexpr const char* kNext = "qvFindNext";
constexpr const char* kClose = "qvFindClose";

// findChild returns null for a name it does not find, so these names must match those set in the
// constructor.
template <class W> W* Part(QWidget* frame, const char* name) {
    return frame->findChild<W*>(QLatin1String(name));
}

QToolButton* MakeButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setAutoRaise(true);
    // The keyboard stays in the word box while the buttons are used.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TFindBar::TFindBar(TComponent* owner) : TWinControl(owner, false) {
    // The frame is a bridge to this control, and SetWidget at the end makes it the control's
    // Handle().
    auto* frame = new TBridge<QFrame>(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(6, 3, 3, 3);
    row->setSpacing(4);

    auto* label = new QLabel(QStringLiteral("Find:"), frame);
    label->setObjectName(QLatin1String(kLabel));
    // The word box reports its keys to the bar, so Enter and Esc reach KeyDown first.
    auto* box = new TBridge<QLineEdit>(this);
    // The box is created as a bridge to this control, then placed under the frame so that Part
    // finds it by name.
    box->setParent(frame);
    box->setObjectName(QLatin1String(kBox));
    box->setClearButtonEnabled(true);
    label->setBuddy(box);
    auto* previous = MakeButton(frame, kPrevious, QString());
    previous->setArrowType(Qt::UpArrow);
    previous->setToolTip(QStringLiteral("Previous"));
    auto* next = MakeButton(frame, kNext, QString());
    next->setArrowType(Qt::DownArrow);
    next->setToolTip(QStringLiteral("Next"));
    auto* matchCase = new QCheckBox(QStringLiteral("Match case"), frame);
    matchCase->setObjectName(QLatin1String(kCase));
    matchCase->setFocusPolicy(Qt::NoFocus);
    auto* status = new QLabel(frame);
    status->setObjectName(QLatin1String(kStatus));
    // The status label is at least as wide as "0000 of 0000" at its font, so the row does not
    // shift as counts change.
    status->setMinimumWidth(
        status->fontMetrics().horizontalAdvance(QStringLiteral("0000 of 0000")));
    auto* close = MakeButton(frame, kClose, QStringLiteral("\u2715"));
    close->setToolTip(QStringLiteral("Close"));

    row->addWidget(label);
    // Only the word box takes stretch, so it absorbs any extra width while the other parts keep
    // their size.
    row->addWidget(box, 1);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(matchCase);
    row->addWidget(status);
    row->addWidget(close);

    // The frame is the context object, so these connections end when the frame is destroyed.
    QObject::connect(box, &QLineEdit::textChanged, frame, [this]() { Changed(); });
    QObject::connect(matchCase, &QCheckBox::toggled, frame, [this]() { Changed(); });
    QObject::connect(previous, &QToolButton::clicked, frame, [this]() { FindNext(true); });
    QObject::connect(next, &QToolButton::clicked, frame, [this]() { FindNext(false); });
    QObject::connect(close, &QToolButton::clicked, frame, [this]() { CloseBar(); });
    SetWidget(frame);
    // The default width is 460. The height comes from the frame's size hint, which needs the row
    // filled and the widget installed first.
    SetBounds(0, 0, 460, PreferredHeight());
}

std::string TFindBar::Text() const {
    return FromQString(Part<QLineEdit>(Handle(), kBox)->text());
}

void TFindBar::SetText(const std::string& value) {
    Part<QLineEdit>(Handle(), kBox)->setText(ToQString(value)); // raises OnChange if new
}

bool TFindBar::MatchCase() const {
    return Part<QCheckBox>(Handle(), kCase)->isChecked();
}

void TFindBar::SetMatchCase(bool value) {
    Part<QCheckBox>(Handle(), kCase)->setChecked(value);
}

// The text and the flag are kept for Status and NotFound, and the widgets show them.
void TFindBar::SetStatus(const std::string& text, bool notFound) {
    status_ = text;
    notFound_ = notFound;
    Part<QLabel>(Handle(), kStatus)->setText(ToQString(text));
    // A tint rather than a colour of its own, so that dark and light themes both read.
    Part<QLineEdit>(Handle(), kBox)
        ->setStyleSheet(notFound
                            ? QStringLiteral("QLineEdit { background: #f6c9c9; color: black; }")
                            : QString());
}

// Only the label and the check box show text. The arrow and close buttons carry their caption as a
// tool tip.
void TFindBar::SetCaptions(const std::string& label, const std::string& previous,
                           const std::string& next, const std::string& matchCase,
                           const std::string& close) {
    QWidget* frame = Handle();
    Part<QLabel>(frame, kLabel)->setText(ToQString(label));
    Part<QToolButton>(frame, kPrevious)->setToolTip(ToQString(previous));
    Part<QToolButton>(frame, kNext)->setToolTip(ToQString(next));
    Part<QCheckBox>(frame, kCase)->setText(ToQString(matchCase));
    Part<QToolButton>(frame, kClose)->setToolTip(ToQString(close));
}

void TFindBar::FocusText() {
    QLineEdit* box = Part<QLineEdit>(Handle(), kBox);
    box->setFocus(Qt::ShortcutFocusReason);
    box->selectAll();
}

int TFindBar::PreferredHeight() const {
    // The height never drops below 24 pixels, even when the hint is smaller.
    return std::max(Handle()->sizeHint().height(), 24);
}

void TFindBar::KeyDown(std::uint16_t& key, TShiftState shift) {
    // The base KeyDown runs first. If it leaves key at 0, neither branch below matches.
    TWinControl::KeyDown(key, shift);
    const bool shifted = (shift & SetOf(ssShift)) != 0;
    // "Plain" means neither Ctrl nor Alt is held, while Shift is allowed. Shift+F3 or Shift+Enter
    // calls FindNext(true), and Shift+Esc is left alone.
    const bool plain = (shift & SetOf(ssCtrl, ssAlt)) == 0;
    if (plain && (key == VK_RETURN || key == kKeyF3)) {
        // Setting key to 0 swallows the key, so it goes no further.
        key = 0;
        FindNext(shifted);
    } else if (plain && !shifted && key == VK_ESCAPE) {
        key = 0;
        CloseBar();
    }
}

void TFindBar::Changed() {
    try {
        if (OnChange) {
            OnChange(this);
        }
    } catch (...) {
        ReportException();
    }
}

void TFindBar::FindNext(bool backwards) {
    try {
        if (OnFindNext) {
            OnFindNext(this, backwards);
        }
    } catch (...) {
        ReportException();
    }
}

void TFindBar::CloseBar() {
    try {
        if (OnCloseBar) {
            OnCloseBar(this);
        }
    } catch (...) {
        ReportException();
    }
}

} // namespace qv
