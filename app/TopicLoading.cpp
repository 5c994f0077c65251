// Showing topics: loading a topic reference into the view, keeping the contents tree on
// it, answering the view's requests for pages and pictures from the book, and the
// navigation pane's reports (contents node, keyword, search result).

#include "app/BookBudget.h"
#include "app/BookFolder.h"
#include "app/LinkKinds.h"
#include "app/uQVviewMain.h"
#include "container/QVFile.h"
#include "engine/parse/UrlHelpers.h"
#include "engine/view/FramView.h"
#include "engine/view/LinkPaths.h"
#include "navpane/KeywordData.h"
#include "navpane/QVPagecontrol.h"
#include "platform/Application.h"
#include "platform/ClassRegistry.h"
#include "platform/Edit.h"
#include "platform/ListBox.h"
#include "platform/Menu.h"
#include "platform/Screen.h"
#include "platform/Shell.h"
#include "platform/TextCompare.h"
#include "platform/TreeView.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace qv {

namespace {

// Whether "extension" occurs in the list (partial extensions match too).
bool ExtensionIn(const std::string& extension, std::string_view list) {
    return list.find(extension) != std::string_view::npos;
}

} // namespace

std::uint8_t TFrmMain::GetDataType(const std::string& name) const {
    // The extension runs from the last "." after the last path separator.
    const std::size_t separator = name.find_last_of("\\:");
    const std::size_t dot = name.find_last_of('.');
    std::string extension;
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator)) {
        extension = LowerAscii(name.substr(dot));
    }
    if (extension.empty() || ExtensionIn(extension, ".htm|.html")) {
        return 0;
    }
    if (ExtensionIn(extension, ".jpg|.jpeg|.gif|.emf|.wmf|.bmp|.png")) {
        return 1;
    }
    if (ExtensionIn(extension, ".txt")) {
        return 2;
    }
    return 9;
}

bool TFrmMain::LoadTopic(const std::string& reference) {
    const std::size_t hash = reference.find('#');
    const std::string name = reference.substr(0, hash);
    const std::string anchor = hash == std::string::npos ? "" : reference.substr(hash + 1);
    if (docFile_ == nullptr || !docFile_->EntryExists(name)) {
        Beep();
        return false;
    }
    if (view_ != nullptr) {
        view_->OpenRequestedPage(name);
        if (!anchor.empty()) {
            if (THTMLViewer* viewer = view_->FocusedViewer()) {
                viewer->ScrollToAnchor(anchor);
            }
        }
    }
    return true;
}

bool TFrmMain::SyncTopic(const std::string& reference) {
    currentTopic_ = reference;
    const std::string name = reference.substr(0, reference.find('#'));
    return navPane_ != nullptr && navPane_->SelectTopic(name);
}

void TFrmMain::VIEWStreamRequest(TComponent*, const std::string& name, TMemoryStream*& stream) {
    stream = nullptr;
    if (docFile_ == nullptr) {
        return;
    }
    TMemoryStream& buffer = docFile_->Buffer();
    if (GetDataType(name) == 1) {
        buffer.Clear();
        const std::string page =
            "<html><body><center><img src=\"" + name + "\"></center></body></html>";
        buffer.Write(page.data(), page.size());
        stream = &buffer;
        return;
    }
    // Inflating stops at the topic budget, so an oversized page costs neither the memory
    // nor the layout time it asks for.
    const std::size_t bound = docFile_->MaxEntrySize();
    docFile_->SetMaxEntrySize(std::min(bound, kMaxTopicBytes));
    stream = docFile_->ReadEntry(name);
    docFile_->SetMaxEntrySize(bound);
    if (docFile_->LastReadTooLarge()) {
        buffer.Clear();
        const std::string page = "<html><body><p>" +
                                 Lang("This topic is too large for the viewer to show.") +
                                 "</p></body></html>";
        buffer.Write(page.data(), page.size());
        stream = &buffer;
    }
}

void TFrmMain::VIEWImageRequest(TComponent*, const std::string& name, TMemoryStream*& stream) {
    stream = nullptr;
    if (docFile_ == nullptr) {
        return;
    }
    try {
        // Inflating stops at the picture budget; an oversized picture shows as missing and
        // is not looked for beside the book either.
        const std::size_t bound = docFile_->MaxEntrySize();
        docFile_->SetMaxEntrySize(std::min(bound, kMaxPictureBytes));
        TMemoryStream* entry = docFile_->ReadEntry(name);
        docFile_->SetMaxEntrySize(bound);
        if (entry != nullptr && entry->Size() > 0) {
            stream = entry;
            return;
        }
        if (docFile_->LastReadTooLarge()) {
            TMemoryStream& buffer = docFile_->Buffer();
            buffer.Clear();
            stream = &buffer;
            return;
        }
        // Not in the book: a picture may lie in the book's folder or below it, and nowhere
        // else. The answer is always a stream (empty when there is no such picture), so
        // the engine never goes looking on the disk by itself.
        TMemoryStream& buffer = docFile_->Buffer();
        buffer.Clear();
        stream = &buffer;
        std::string path = LinkToPath(TrimAscii(name));
        if (path.find("://") != std::string::npos) {
            return;
        }
        const auto file = FileInBookFolder(fileName_, path);
        std::error_code ec;
        if (!file || std::filesystem::file_size(*file, ec) > kMaxPictureBytes || ec) {
            return;
        }
        std::ifstream in(*file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        buffer.Write(bytes.data(), bytes.size());
        buffer.SetPosition(0);
    } catch (const std::exception&) {
        // The engine shows its missing-picture placeholder.
    }
}

void TFrmMain::EnableControl(TComponent* control, bool enabled) {
    if (control == nullptr) {
        return;
    }
    const TClassInfo* info = ClassRegistry().ClassOf(*control);
    if (info == nullptr) {
        return;
    }
    const TPropInfo* enabledProp = info->FindProperty("Enabled");
    if (enabledProp != nullptr && enabledProp->Kind == TPropKind::Enumeration &&
        enabledProp->SetOrdinal) {
        enabledProp->SetOrdinal(*control, enabled ? 1 : 0);
    }
    // Combo boxes belong here too; templates cannot create one yet.
    const bool boxed = dynamic_cast<TEdit*>(control) != nullptr ||
                       dynamic_cast<TListBox*>(control) != nullptr ||
                       dynamic_cast<TTreeView*>(control) != nullptr;
    const TPropInfo* colorProp = info->FindProperty("Color");
    if (boxed && colorProp != nullptr && colorProp->Kind == TPropKind::Integer &&
        colorProp->SetOrdinal) {
        colorProp->SetOrdinal(*control, enabled ? clWindow : clBtnFace);
    }
}

void TFrmMain::VIEWHistoryChange(TComponent*) {
    if (view_ == nullptr) {
        return;
    }
    // Component names compare without regard to case.
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent* c = Components(i);
        if (SameTextAscii(c->Name(), "GoBack")) {
            EnableControl(c, view_->BackButtonEnabled());
        } else if (SameTextAscii(c->Name(), "GoNext")) {
            EnableControl(c, view_->FwdButtonEnabled());
        }
    }
    PageChanged();
}

void TFrmMain::ContentTreeChange(TComponent*, const std::string& data) {
    if (opening_) {
        return;
    }
    opening_ = true;
    if (IsWebReference(data)) {
        if (documentReady_ && !httpLinkClickWav_.empty()) {
            PlayWAV(docFile_->ReadEntry(httpLinkClickWav_), true);
        }
        ShellOpen(MailtoWithSubjectOnly(data));
    } else if (!data.empty()) {
        if (documentReady_ && !pageWav_.empty()) {
            PlayWAV(docFile_->ReadEntry(pageWav_), true);
        }
        SetBusyCursor(true);
        try {
            LoadTopic(data);
        } catch (const std::exception&) {
            // The page shown stays; the cursor is restored below.
        }
        currentTopic_ = data;
        SetBusyCursor(false);
    }
    opening_ = false;
}

void TFrmMain::freekeywordmenu() {
    if (keywordMenu_ != nullptr) {
        keywordMenu_->Free();
        keywordMenu_ = nullptr;
    }
}

void TFrmMain::KeywordListClick(TComponent* sender) {
    auto* list = dynamic_cast<TListBox*>(sender);
    if (navPane_ == nullptr || docFile_ == nullptr || list == nullptr || list->ItemIndex() < 0) {
        return;
    }
    const auto index = static_cast<int>(list->ItemObject(list->ItemIndex()));
    if (index < 0 || index >= navPane_->Keywords().Count()) {
        return;
    }
    const std::string topics(navPane_->Keywords().GetTopics(index));
    freekeywordmenu();
    keywordMenu_ = TComponent::Create<TPopupMenu>(this);
    for (std::string_view reference : SplitTopicReferences(topics)) {
        std::string caption = TopicReferenceCaption(*docFile_, reference);
        if (caption.empty()) {
            caption = std::string(reference) + " " + Lang("UNTITLEDTOPIC");
        }
        auto* item = TComponent::Create<TMenuItem>(keywordMenu_);
        item->SetCaption(caption);
        item->SetHint(std::string(reference));
        item->OnClick = [this](TComponent* s) { keywordmenuClick(s); };
        keywordMenu_->Items()->Add(item);
    }
    const int count = keywordMenu_->Items()->Count();
    if (count == 1) {
        keywordmenuClick(keywordMenu_->Items()->Items(0));
    } else if (count > 1 && !navPane_->KeywordBrowsing()) {
        // A reader arrowing through the list passes such keywords by; Enter or a click
        // opens the choice of topics.
        const TPoint at =
            list->ClientToScreen({list->Width() * 2 / 3 + list->Left(),
                                  (list->ItemIndex() - list->TopIndex()) * list->ItemHeight()});
        keywordMenu_->Popup(at.X, at.Y);
    }
}

void TFrmMain::keywordmenuClick(TComponent* sender) {
    auto* item = dynamic_cast<TMenuItem*>(sender);
    if (item == nullptr || item->Hint().empty()) {
        return;
    }
    const std::string reference = item->Hint();
    SetBusyCursor(true);
    try {
        LoadTopic(reference);
        SyncTopic(reference);
    } catch (const std::exception&) {
        // Swallowed: the page shown stays.
    }
    SetBusyCursor(false);
}

void TFrmMain::SearchListClick(TComponent* sender) {
    auto* list = dynamic_cast<TListBox*>(sender);
    if (docFile_ == nullptr || list == nullptr || list->ItemIndex() < 0) {
        return;
    }
    const auto entry = static_cast<int>(list->ItemObject(list->ItemIndex()));
    if (entry < 0 || entry >= docFile_->EntryCount()) {
        return;
    }
    const std::string name = docFile_->EntryName(entry);
    SetBusyCursor(true);
    try {
        if (LoadTopic(name)) {
            SyncTopic(name);
            MarkSearchHits();
        }
    } catch (const std::exception&) {
        // Swallowed: the page shown stays.
    }
    SetBusyCursor(false);
}

} // namespace qv
