/*
 * Turns a list of book topics into one print job. ChapterTopics walks the contents tree to pick
 * the topics of one chapter or of the whole book. BuildBookDocument parses each topic's HTML into
 * a print-media document and fetches its style sheets and pictures through ReadRelated.
 * PrintBookTopics prints those documents one after another on the same device, numbering pages
 * across topics and drawing each page's header and footer with DrawRunningHeaderFooter. The
 * device's job stays open between topics; it is finished once at the end, or aborted when an
 * exception escapes.
 */
#include "navpane/BookPrint.h"

#include "container/QVFile.h"
#include "engine/layout/HtmlParser.h"
#include "engine/layout/SectionList.h"
#include "navpane/ContentsData.h"
#include "platform/Canvas.h"
#include "platform/CodePage.h"
#include "platform/MemoryStream.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace qv {

namespace {

// Keeps everything before the first '#', so "a/b.htm#top" gives "a/b.htm". With no '#', find
// returns npos and substr keeps the whole name.
std::string WithoutAnchor(const std::string& name) {
    return name.substr(0, name.find('#'));
}

// Keeps the trailing separator so a name can be appended directly. "doc/ch1/p.htm" gives
// "doc/ch1/", and a name with no '/' or '\\' gives an empty folder.
std::string FolderOf(const std::string& name) {
    const auto slash = name.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// lexically_normal folds "." and ".." without touching the disk, and generic_string uses '/'
// separators. For example, "doc/ch1/" plus "../img/a.gif" becomes "doc/img/a.gif".
std::string Joined(const std::string& folder, const std::string& name) {
    return std::filesystem::path(folder + name).lexically_normal().generic_string();
}

// The regular-file check reports problems through ec instead of throwing, so a missing or odd path
// just returns false.
bool ReadDiskFile(const std::filesystem::path& path, std::string& text) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    // Copying rdbuf can leave the stream at end of file, so eof also counts as success.
    return static_cast<bool>(in) || in.eof();
}

// An entry of the book (relative to the topic's folder, else by its own name), or a file
// beside the page when there is no book.
bool ReadRelated(TQVFile* book, const std::string& from, const std::string& source,
                 std::string& text) {
    const std::string name = WithoutAnchor(source);
    if (book == nullptr) {
        // With no book, `from` is a disk path, and the source is looked up in that file's folder.
        return ReadDiskFile(std::filesystem::path(from).parent_path() / name, text);
    }
    // The name relative to the topic is tried first, then the source as written. From "doc/p.htm",
    // "img/a.gif" looks up "doc/img/a.gif" before "img/a.gif".
    for (const std::string& candidate : {Joined(FolderOf(from), name), name}) {
        if (book->EntryExists(candidate)) {
            const TMemoryStream* data = book->ReadEntry(candidate);
            text.assign(reinterpret_cast<const char*>(data->Data()), data->Size());
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<TBookTopic> ChapterTopics(const TContentsTree& tree, int node) {
    std::vector<TBookTopic> topics;
    std::set<std::string> seen;
    // Levels in the result are relative to the chosen node. A child at level 3 of a level-2 node
    // gets Level 1; for the whole tree (or an out-of-range node) the stored levels are kept.
    const int base = node < 0 || node >= tree.Count() ? 0 : tree.Node(node).Level;
    const auto add = [&](int index) {
        const TContentsNode& n = tree.Node(index);
        if (!IsSteppableTopic(n.Topic)) {
            return;
        }
        const std::string topic = WithoutAnchor(n.Topic);
        // Anchors are stripped before the duplicate check, so "p.htm#a" followed by "p.htm#b"
        // yields only the first.
        if (topic.empty() || !seen.insert(topic).second) {
            return;
        }
        topics.push_back({topic, n.Caption, std::max(0, n.Level - base)});
    };
    if (node < 0) {
        for (int i = 0; i < tree.Count(); ++i) {
            add(i);
        }
        return topics;
    }
    if (node >= tree.Count()) {
        return topics;
    }
    // Tree order: the node's descendants follow it up to the next node no deeper than it.
    const int level = tree.Node(node).Level;
    add(node);
    // Stops at the first later node no deeper than the chosen one, which leaves out its siblings
    // and everything after them.
    for (int i = node + 1; i < tree.Count() && tree.Node(i).Level > level; ++i) {
        add(i);
    }
    return topics;
}

std::unique_ptr<TSectionList> BuildBookDocument(TQVFile* book, const std::string& name,
                                                const std::string& html,
                                                const TDefaultStyleSettings& defaults,
                                                std::u16string* title) {
    auto doc = std::make_unique<TSectionList>();
    doc->Styles.Initialize(defaults);
    // Marks the document as print media for the style rules.
    doc->Styles.Media.Print = true;
    doc->PreFontName = defaults.PreFontName;
    THtmlParseEvents events;
    events.MarginWidth = defaults.MarginWidth;
    events.MarginHeight = defaults.MarginHeight;
    // Captures the book pointer and the name by value, so the callback does not depend on this
    // function's locals.
    events.OnStreamRequest = [book, name](const std::string& source, std::string& text) {
        return ReadRelated(book, name, source, text);
    };
    // Pictures are read while the document is built; the stream lives until the next one.
    auto picture = std::make_shared<TMemoryStream>();
    doc->OnImageRequest = [book, name, picture](const std::string& src, TMemoryStream*& stream) {
        std::string bytes;
        // A null stream tells the caller the picture was not found.
        stream = nullptr;
        if (ReadRelated(book, name, src, bytes)) {
            picture->Clear();
            picture->Write(bytes);
            picture->SetPosition(0);
            stream = picture.get();
        }
    };
    const THtmlParseResult result = ParseHtml(html, *doc, events);
    if (title != nullptr) {
        *title = result.Title;
    }
    return doc;
}

void DrawRunningHeaderFooter(TCanvas& canvas, const TPrintArea& area, const std::u16string& header,
                             int page) {
    const auto setFont = [&canvas] {
        canvas.Font.SetName("Arial");
        canvas.Font.SetSize(9);
        canvas.Font.SetColor(clBlack);
        canvas.Font.SetStyle(0);
        canvas.Brush.Style = TBrushStyle::bsClear;
    };
    // Save and restore keep the caller's font, brush, clip and alignment unchanged after the
    // header is drawn.
    int saved = canvas.SaveState();
    setFont();
    const int lineHeight = canvas.TextHeight(u"Xg");
    // The header is drawn only when the top margin holds a line plus 8 units. The clip keeps the
    // text inside the margin strip, and a one-unit grey rule is drawn 4 to 5 units above the print
    // area.
    if (!header.empty() && area.T > lineHeight + 8) {
        canvas.IntersectClipRect({area.L, 0, area.L + area.W, area.T});
        canvas.TextOut(area.L, area.T - lineHeight - 8, header);
        canvas.Brush.Style = TBrushStyle::bsSolid;
        canvas.Brush.Color = RGBColor(0x80, 0x80, 0x80);
        canvas.FillRect({area.L, area.T - 5, area.L + area.W, area.T - 4});
    }
    canvas.RestoreState(saved);
    // The footer margin is what is left below the print area. With PageHeight 1100, T 100, Ht 900
    // and a 20-unit line, below is 100 and the number sits at y = 1000 + 40 = 1040.
    const int below = area.PageHeight - area.T - area.Ht;
    if (below > lineHeight + 6) {
        saved = canvas.SaveState();
        // The font is set again because RestoreState dropped the earlier settings.
        setFont();
        canvas.SetTextAlign(TA_CENTER | TA_TOP);
        canvas.TextOut(area.L + area.W / 2, area.T + area.Ht + (below - lineHeight) / 2,
                       Utf8ToUtf16(std::to_string(page)));
        canvas.RestoreState(saved);
    }
}

int PrintBookTopics(TPrintDevice& device, TQVFile& book, const std::vector<TBookTopic>& topics,
                    const TPrintSettings& settings, const TDefaultStyleSettings& defaults,
                    const std::function<void(int page, bool& done)>& onProgress,
                    std::vector<TPdfOutlineItem>* outline) {
    int printed = 0;
    bool stopped = false;
    try {
        for (const TBookTopic& t : topics) {
            // Once stopped, the remaining topics are skipped, but the loop still ends normally so
            // the open job gets finished.
            if (stopped || !book.EntryExists(t.Topic)) {
                continue;
            }
            const TMemoryStream* data = book.ReadEntry(t.Topic);
            const std::string html(reinterpret_cast<const char*>(data->Data()), data->Size());
            std::u16string title;
            std::unique_ptr<TSectionList> doc =
                BuildBookDocument(&book, t.Topic, html, defaults, &title);
            if (doc->Empty()) {
                continue;
            }
            const std::u16string header = t.Caption.empty() ? title : Utf8ToUtf16(t.Caption);
            TDocumentPrinter printer;
            printer.Settings = settings;
            // Keeping the job open lets the next topic continue on the same device job.
            printer.LeaveJobOpen = true;
            // `before` fixes the page offset for this topic's callbacks: page 3 of a topic after 5
            // printed pages is numbered 8.
            const int before = printed;
            printer.OnPageDone = [&](TCanvas& canvas, const TPrintArea& area, int page, bool,
                                     bool&) {
                DrawRunningHeaderFooter(canvas, area, header, before + page);
            };
            printer.OnProgress = [&](int page, bool& done) {
                if (onProgress) {
                    // Page 0 is passed on as 0 rather than offset.
                    onProgress(page == 0 ? 0 : before + page, done);
                }
                stopped = stopped || done;
            };
            // The job title is taken only before printing has started, so it comes from the first
            // topic that reaches the device.
            if (!device.Printing() && device.Title.empty()) {
                device.Title = t.Caption;
            }
            const int pages = printer.Print(device, *doc, 1, 99999);
            if (outline != nullptr && pages > 0) {
                // A topic's first page is one past the pages printed so far; topics that printed
                // nothing get no outline entry.
                outline->push_back({Utf16ToUtf8(header), printed + 1, t.Level});
            }
            printed += pages;
        }
    } catch (...) {
        // An open job is aborted before the exception is rethrown, so the device is not left
        // mid-job.
        if (device.Printing()) {
            device.AbortPrintJob();
        }
        throw;
    }
    if (device.Printing()) {
        device.FinishPrintJob();
    }
    return printed;
}

} // namespace qv
