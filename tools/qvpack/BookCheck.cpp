/*
 * Checks a built book's content and adds errors, warnings and notes to a report. CheckBook runs
 * one TChecker, which first collects every page whose name does not start with '|' and scans it
 * and |ABOUT. It then checks the configuration, the window template and interface texts, contents,
 * keywords and each page's references in a fixed order. Every reference is resolved against the
 * book's entries the way the topic view resolves it. Each topic a start page, contents node or
 * keyword names is queued, and the links each page makes are recorded. A breadth-first walk over
 * those links, seeded by the queue and |ABOUT, then warns about every topic nothing leads to.
 */
#include "tools/qvpack/BookCheck.h"

#include "app/ConfigLines.h"
#include "engine/view/LinkPaths.h"
#include "navpane/ContentsData.h"
#include "navpane/KeywordData.h"
#include "platform/TextCompare.h"
#include "tools/qvpack/HtmlTitle.h"
#include "tools/qvpack/PageCharset.h"
#include "tools/qvpack/PageScan.h"
#include "tools/qvpack/StyleNotes.h"
#include "tools/qvpack/TemplateCheck.h"
#include "tools/qvpack/TextEscapes.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <filesystem>
#include <map>
#include <set>

namespace qv::pack {
namespace {

std::string Lower(std::string_view s) {
    std::string l(s);
    for (char& c : l) {
        // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative
        // values.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return l;
}

std::string Trim(std::string_view s) {
    // Only space, tab, CR and LF count as blanks; text made only of those gives an empty string.
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) {
        return {};
    }
    const auto e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

// Addresses the viewer hands to the operating system instead of looking in the book.
bool LeavesTheBook(std::string_view reference) {
    const std::string l = Lower(reference);
    for (const char* prefix :
         {"http://", "https://", "ftp://", "nntp://", "www.", "mailto:", "file:", "javascript:"}) {
        if (l.rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

const char* KindGroup(TReferenceKind kind) {
    switch (kind) {
    case TReferenceKind::Link:
        return "broken links";
    case TReferenceKind::Picture:
        return "missing pictures";
    case TReferenceKind::StyleSheet:
        return "missing style sheets";
    case TReferenceKind::Frame:
        return "missing frame sources";
    case TReferenceKind::Sound:
        return "missing sounds";
    }
    // This is reached only for a value outside the listed enumerators.
    return "broken links";
}

const char* KindWord(TReferenceKind kind) {
    switch (kind) {
    case TReferenceKind::Link:
        return "link to";
    case TReferenceKind::Picture:
        return "picture";
    case TReferenceKind::StyleSheet:
        return "style sheet";
    case TReferenceKind::Frame:
        return "frame source";
    case TReferenceKind::Sound:
        return "sound";
    }
    return "link to";
}

class TChecker {
public:
    TChecker(const TBookContent& content, TCheckReport& report, const TCheckOptions& options)
        : content_(content), report_(report), options_(options) {}

    // The order matters. ScanPages must come first because later steps look up scans. CheckConfig
    // fills config_, which CheckTemplateAndTexts reads. The config, contents and keyword checks
    // seed queue_. CheckPages fills links_, which CheckReachability walks.
    void Run() {
        for (const auto& e : content_.Entries()) {
            if (IsTopic(e.Name)) {
                topics_.push_back(&e);
            }
        }
        if (topics_.empty()) {
            report_.Add(TSeverity::Error, "book", "", 0,
                        "the book holds no topics (no .htm or .html pages)");
        }
        ScanPages();
        CheckConfig();
        CheckTemplateAndTexts();
        CheckContents();
        CheckKeywords();
        CheckPages();
        CheckReachability();
    }

private:
    // Names starting with '|' are internal entries such as |CONFIG and never count as topics.
    static bool IsTopic(std::string_view name) {
        return !name.empty() && name[0] != '|' && IsHtmlFileName(name);
    }

    void ScanPages() {
        std::size_t done = 0;
        for (const TBookEntry* e : topics_) {
            // emplace keeps the first scan when two names fold to the same key.
            scans_.emplace(FoldKey(e->Name), ScanPage(e->Bytes));
            // Progress is reported every 256 pages and once at the end, so 600 pages give calls at
            // 256, 512 and 600.
            if (options_.OnProgress && (++done % 256 == 0 || done == topics_.size())) {
                options_.OnProgress(done, topics_.size());
            }
        }
        // |ABOUT is scanned so its links and anchors can be checked, though it is not a topic.
        if (const TBookEntry* about = content_.Find("|ABOUT")) {
            scans_.emplace(FoldKey(about->Name), ScanPage(about->Bytes));
        }
    }

    const TPageScan* ScanOf(std::string_view name) const {
        const auto it = scans_.find(FoldKey(name));
        return it == scans_.end() ? nullptr : &it->second;
    }

    // The entry a reference names, tried as written and then beside the page it is in, as
    // the topic view resolves it; nullptr when the book has neither.
    const TBookEntry* Resolve(std::string_view name, std::string_view fromPage) const {
        // The first try uses the reference as a path from the book's root.
        const std::string path = LinkToPath(Trim(name));
        if (const TBookEntry* e = content_.Find(path)) {
            return e;
        }
        const std::string folder = FolderOf(std::string(fromPage));
        // The second try joins the reference to the folder of the referring page, if that page is
        // a real page. A '|' entry or an empty page name skips it. lexically_normal folds "." and
        // ".." steps out of the joined path.
        if (!folder.empty() && !fromPage.empty() && fromPage[0] != '|') {
            const std::string joined =
                std::filesystem::path(folder + path).lexically_normal().generic_string();
            return content_.Find(joined);
        }
        return nullptr;
    }

    static bool HasAnchor(const TPageScan& scan, std::string_view anchor) {
        for (const auto& a : scan.Anchors) {
            if (SameTextAscii(a, anchor)) {
                return true;
            }
        }
        return false;
    }

    // Checks one reference; empty when it leads somewhere, else what is wrong. Notes the
    // topic it reaches.
    std::string Follow(std::string_view reference, std::string_view fromPage,
                       const TBookEntry** reached) {
        *reached = nullptr;
        const std::string ref = Trim(reference);
        // Only the first '#' splits the reference. An empty part before it means an anchor on the
        // page that holds the reference.
        const auto hash = ref.find('#');
        const std::string name = ref.substr(0, hash);
        const std::string anchor = hash == std::string::npos ? "" : ref.substr(hash + 1);
        const TBookEntry* target = name.empty() ? content_.Find(fromPage) : Resolve(name, fromPage);
        if (target == nullptr) {
            return "no such entry in the book";
        }
        *reached = target;
        if (!anchor.empty()) {
            const TPageScan* scan = ScanOf(target->Name);
            // Anchors are checked only in scanned pages. A '#' after a picture or another
            // unscanned entry is not checked.
            if (scan != nullptr && !HasAnchor(*scan, anchor)) {
                return "no anchor \"" + anchor + "\" in " + target->Name;
            }
        }
        // *reached is set whenever the entry exists, even if its anchor is missing. CheckPages
        // uses this to tell anchor errors from missing entries.
        return {};
    }

    void Reach(const TBookEntry* e) {
        // Only topics are queued, and each folded name only once, so the walk ends even when pages
        // link in a loop.
        if (e != nullptr && IsTopic(e->Name) && reached_.insert(FoldKey(e->Name)).second) {
            queue_.push_back(e);
        }
    }

    void CheckConfig() {
        const TBookEntry* entry = content_.Find("|CONFIG");
        if (entry == nullptr) {
            report_.Add(TSeverity::Warning, "configuration", "config.txt", 0,
                        "no configuration: the book has no title and no start page "
                        "(build adds one naming the first page)");
            return;
        }
        const std::string& file = entry->Source;
        config_.SetText(entry->Bytes);
        // Key names as the viewer reads them; values are checked against what each takes.
        static const std::set<std::string> kNumbers = {
            "LCID",    "LEFT",        "TOP",           "WIDTH",        "HEIGHT",
            "CHARSET", "DEFFONTSIZE", "DEFLINKNORMAL", "DEFLINKHOVER", "DEFLINKVISITED"};
        static const std::set<std::string> kFlags = {"WINDOWMAXIMIZED", "POPUPMENU", "ENABLESELECT",
                                                     "SHOWINDEX", "SHOWSEARCH"};
        static const std::set<std::string> kSounds = {"SPLASHWAV",         "PAGEWAV",
                                                      "LOCALLINKCOVERWAV", "HTTPLINKCOVERWAV",
                                                      "LOCALLINKCLICKWAV", "HTTPLINKCLICKWAV"};
        static const std::set<std::string> kOthers = {"TITLE",       "CONTENTS",     "DEFFONTNAME",
                                                      "PASSWORD",    "PASSWORDHASH", "BASEPATH",
                                                      "SAVEREGISTRY"};
        std::set<std::string> seen;
        int lineNo = 0;
        for (const auto& line : SplitLines(entry->Bytes)) {
            ++lineNo;
            const auto eq = line.find('=');
            // A comment needs '#' or ';' in the very first column. An indented '#' line is checked
            // as a setting.
            if (Trim(line).empty() || line[0] == '#' || line[0] == ';') {
                continue;
            }
            if (eq == std::string::npos) {
                report_.Add(TSeverity::Warning, "configuration", file, lineNo,
                            "line without \"=\" sets nothing");
                continue;
            }
            const std::string rawKey = line.substr(0, eq);
            const std::string key = UpperAscii(rawKey);
            // The value is not trimmed, so "POPUPMENU= 1" is not "1" and draws a warning.
            const std::string value = line.substr(eq + 1);
            // "TITLE =x" fails here because its key carries a trailing blank.
            if (Trim(rawKey) != rawKey) {
                report_.Add(TSeverity::Error, "configuration", file, lineNo,
                            "the key \"" + rawKey + "\" has a blank around it, so it sets nothing");
                continue;
            }
            if (!seen.insert(key).second) {
                report_.Add(TSeverity::Warning, "configuration", file, lineNo,
                            key + " is set twice; the first line counts");
                continue;
            }
            if (kNumbers.count(key)) {
                // A value that does not parse is reported as an error. A parsed DEFFONTSIZE
                // outside 0 to 4 is only a warning.
                const auto n = ParseInteger(value);
                if (!n) {
                    report_.Add(TSeverity::Error, "configuration", file, lineNo,
                                key + "=" + value +
                                    " is not a number; the viewer uses its default");
                } else if (key == "DEFFONTSIZE" && (*n < 0 || *n > 4)) {
                    report_.Add(TSeverity::Warning, "configuration", file, lineNo,
                                "DEFFONTSIZE takes 0 to 4; " + value +
                                    " keeps the template's size");
                }
            } else if (kFlags.count(key)) {
                if (value != "0" && value != "1") {
                    report_.Add(TSeverity::Warning, "configuration", file, lineNo,
                                key + " takes 0 or 1, not \"" + value + "\"");
                }
            } else if (kSounds.count(key)) {
                // The value must name an entry exactly. Unlike references, it is not resolved
                // relative to any page.
                if (!value.empty() && content_.Find(value) == nullptr) {
                    report_.Add(TSeverity::Error, "configuration", file, lineNo,
                                key + " names " + value + ", which the book does not hold");
                }
            } else if (key == "CONTENTS") {
                // The line is kept for the messages below. It stays 0 when CONTENTS is absent.
                contentsLine_ = lineNo;
            } else if (!kOthers.count(key)) {
                report_.Add(TSeverity::Warning, "configuration", file, lineNo,
                            "unknown key " + rawKey + "; the viewer ignores it");
            }
        }
        const std::string start = config_.Value("CONTENTS");
        if (start.empty()) {
            report_.Add(TSeverity::Warning, "configuration", file, contentsLine_,
                        "no start page (CONTENTS): the window opens with no topic shown");
            return;
        }
        const TBookEntry* reached = nullptr;
        // With no referring page, the start page resolves only from the book's root, and a bare
        // "#x" finds no entry.
        const std::string problem = Follow(start, "", &reached);
        // The start page is reached even when only its anchor is missing.
        Reach(reached);
        if (!problem.empty()) {
            report_.Add(TSeverity::Error, "configuration", file, contentsLine_,
                        "CONTENTS=" + start + ": " + problem + " (the reader gets a blank page)");
        }
    }

    static std::vector<std::string> SplitLines(std::string_view text) {
        std::vector<std::string> lines;
        std::size_t start = 0;
        // Going one past the end flushes the last line. CR LF counts as one break; a lone CR or LF
        // counts as one too. "a\r\nb" gives "a" and "b".
        for (std::size_t i = 0; i <= text.size(); ++i) {
            if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
                lines.emplace_back(text.substr(start, i - start));
                if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') {
                    ++i;
                }
                start = i + 1;
            }
        }
        // A final newline leaves one empty tail line, which is dropped, so empty text gives no
        // lines.
        if (!lines.empty() && lines.back().empty()) {
            lines.pop_back();
        }
        return lines;
    }

    void CheckTemplateAndTexts() {
        const TBookEntry* form = content_.Find("|MAINFORM");
        const TBookEntry* language = content_.Find("|LANGUAGE");
        TTemplateFacts facts;
        if (form == nullptr) {
            report_.Add(TSeverity::Error, "window template", "mainform.txt", 0,
                        "no window template: the viewer stops with \"No form template defined\" "
                        "(build adds a standard window; qvpack init writes one to edit)");
        } else {
            // The template's facts decide which interface text keys the window needs.
            facts = ProbeTemplate(form->Bytes);
            if (!facts.Readable) {
                report_.Add(TSeverity::Error, "window template", form->Source,
                            TemplateLine(facts.UnknownName),
                            "the viewer cannot read the template: " + facts.Problem);
            } else if (!facts.HasView) {
                report_.Add(TSeverity::Error, "window template", form->Source, 0,
                            "no topic view (a TFrameViewer): the window cannot show topics");
            }
        }
        if (language == nullptr) {
            report_.Add(TSeverity::Error, "interface texts", "language.txt", 0,
                        "no interface texts: buttons and menus show their keys (GOBACK.caption) "
                        "(build adds English texts; qvpack init writes them to edit)");
            return;
        }
        TConfigLines texts(language->Bytes);
        // Keys are added only for features the book uses. The navigation pane's texts, for
        // example, are wanted only when the template has one.
        std::vector<std::string> wanted = facts.LanguageKeys;
        if (facts.HasNavPane) {
            for (const char* k :
                 {"CONTENT", "INDEX", "SEARCHKEYWORD", "SEARCH", "SEARCHRESULT", "SEARCHBUTTON"}) {
                wanted.emplace_back(k);
            }
        }
        // The view's menu hints are wanted unless POPUPMENU is exactly "0". COPY.HINT is also
        // wanted only when ENABLESELECT is exactly "1".
        if (facts.HasView && config_.Value("POPUPMENU") != "0") {
            for (const char* k :
                 {"PRINT.HINT", "GODEFAULT.HINT", "GOBACK.HINT", "GONEXT.HINT", "ABOUT.HINT"}) {
                wanted.emplace_back(k);
            }
            if (config_.Value("ENABLESELECT") == "1") {
                wanted.emplace_back("COPY.HINT");
            }
        }
        if (!config_.Value("PASSWORD").empty() || !config_.Value("PASSWORDHASH").empty()) {
            for (const char* k : {"OK", "CANCEL", "PASSWORD", "ENTERPASSWORD", "INVALIDPASSWORD"}) {
                wanted.emplace_back(k);
            }
        }
        if (content_.Find("|KEYWORDS") != nullptr) {
            wanted.emplace_back("UNTITLEDTOPIC");
        }
        std::set<std::string> told;
        for (const auto& key : wanted) {
            // told holds upper-cased keys, so a key wanted twice, in any case, draws one warning.
            if (texts.Value(key).empty() && told.insert(UpperAscii(key)).second) {
                report_.Add(TSeverity::Warning, "interface texts", language->Source, 0,
                            "no text for " + key + ": the reader sees \"" + key + "\" itself");
            }
        }
    }

    int TemplateLine(const std::string& name) const {
        const auto it = content_.SourceTexts.find("|MAINFORM");
        if (name.empty() || it == content_.SourceTexts.end()) {
            return 0;
        }
        int n = 0;
        for (const auto& line : SplitLines(it->second)) {
            ++n;
            // Looks for ": name", so an unknown class in a line such as "object X: TName" gives
            // that line's number. 0 means no source text or no match.
            if (line.find(": " + name) != std::string::npos) {
                return n;
            }
        }
        return 0;
    }

    void CheckContents() {
        const TBookEntry* toc = content_.Find("|TOC");
        if (toc == nullptr) {
            report_.Add(TSeverity::Warning, "contents", "toc.txt", 0,
                        "no contents: the Contents page is empty (build makes contents from the "
                        "pages' titles and headings)");
            return;
        }
        TContentsTree tree;
        tree.Load(toc->Bytes);
        // Nodes follow the source lines one for one, so each node has its line.
        std::vector<int> lines;
        if (const auto it = content_.SourceTexts.find("|TOC"); it != content_.SourceTexts.end()) {
            for (const auto& l : SplitSourceLines(it->second)) {
                lines.push_back(l.Number);
            }
        }
        for (int i = 0; i < tree.Count(); ++i) {
            const TContentsNode& node = tree.Node(i);
            const int line =
                static_cast<std::size_t>(i) < lines.size() ? lines[static_cast<std::size_t>(i)] : 0;
            CheckNamedTopic(node.Topic, "contents", toc->Source, line, "\"" + node.Caption + "\"");
        }
    }

    void CheckNamedTopic(const std::string& topic, const char* kind, const std::string& file,
                         int line, const std::string& what) {
        // A node without a topic is only a heading and is skipped.
        if (topic.empty()) {
            return;
        }
        if (LeavesTheBook(topic)) {
            report_.Add(TSeverity::Info, "links leaving the book", file, line,
                        what + " opens " + topic);
            return;
        }
        const TBookEntry* reached = nullptr;
        // As with the start page, the name resolves only from the book's root.
        const std::string problem = Follow(topic, "", &reached);
        // The topic counts as reached even if only its anchor is missing.
        Reach(reached);
        if (!problem.empty()) {
            report_.Add(TSeverity::Error, kind, file, line,
                        what + " names " + topic + ": " + problem);
        }
    }

    void CheckKeywords() {
        const TBookEntry* entry = content_.Find("|KEYWORDS");
        if (entry == nullptr) {
            return;
        }
        TKeywordList keywords;
        keywords.SetText(entry->Bytes);
        const auto source = content_.SourceTexts.find("|KEYWORDS");
        for (int i = 0; i < keywords.Count(); ++i) {
            std::string keyword(keywords.GetKeyword(i));
            // Each \x07 in the keyword is shown as '/' in the message.
            std::replace(keyword.begin(), keyword.end(), '\x07', '/');
            for (const auto reference : SplitTopicReferences(keywords.GetTopics(i))) {
                // The entry is sorted: find the source line that names the reference.
                int line = 0;
                if (source != content_.SourceTexts.end()) {
                    line = LineNaming(source->second, reference);
                }
                CheckNamedTopic(std::string(reference), "keywords", entry->Source, line,
                                "keyword \"" + keyword + "\"");
            }
        }
    }

    // Finds the first occurrence only. If the reference also appears earlier as part of other
    // text, that earlier line is given. The line number is the count of newlines before the match
    // plus one.
    static int LineNaming(std::string_view text, std::string_view reference) {
        const auto at = text.find(reference);
        if (at == std::string_view::npos) {
            return 0;
        }
        return static_cast<int>(
                   std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n')) +
               1;
    }

    void CheckPages() {
        std::vector<const TBookEntry*> pages = topics_;
        if (const TBookEntry* about = content_.Find("|ABOUT")) {
            pages.push_back(about);
        }
        for (const TBookEntry* page : pages) {
            // Every page here was scanned in ScanPages, so the dereference has a scan behind it.
            const TPageScan& scan = *ScanOf(page->Name);
            for (const auto& r : scan.References) {
                if (LeavesTheBook(r.Target)) {
                    // References leaving the book are only noted and are not recorded as links, so
                    // they reach nothing.
                    report_.Add(TSeverity::Info, "links leaving the book", page->Source, r.Line,
                                std::string(KindWord(r.Kind)) + " " + r.Target);
                    continue;
                }
                const TBookEntry* reached = nullptr;
                const std::string problem = Follow(r.Target, page->Name, &reached);
                // A null target is recorded too; Reach ignores it during the walk.
                links_[FoldKey(page->Name)].push_back(reached);
                if (problem.empty()) {
                    if (r.Kind == TReferenceKind::StyleSheet && reached != nullptr) {
                        // A set, so a style sheet linked from many pages is checked only once
                        // below.
                        sheets_.insert(reached);
                    }
                    continue;
                }
                // A non-null target with a problem means the entry exists but the anchor does not.
                const bool anchor = reached != nullptr;
                report_.Add(TSeverity::Error, anchor ? "missing anchors" : KindGroup(r.Kind),
                            page->Source, r.Line,
                            std::string(KindWord(r.Kind)) + " " + r.Target + ": " + problem);
            }
            CheckCharset(*page, scan, report_);
            for (const auto& style : scan.Styles) {
                NoteIgnoredStyle(style.Text, style.Inline, page->Source, style.Line, report_);
            }
        }
        for (const TBookEntry* sheet : sheets_) {
            NoteIgnoredStyle(sheet->Bytes, false, sheet->Source, 1, report_);
        }
    }

    void CheckReachability() {
        if (const TBookEntry* about = content_.Find("|ABOUT")) {
            // |ABOUT is queued directly because Reach turns away non-topics, yet topics linked
            // only from the About page still count as reached.
            queue_.push_back(about);
        }
        // The breadth-first walk follows each reached topic's recorded links. Reach adds new
        // topics to the back of the queue.
        while (!queue_.empty()) {
            const TBookEntry* e = queue_.front();
            queue_.pop_front();
            if (const auto it = links_.find(FoldKey(e->Name)); it != links_.end()) {
                for (const TBookEntry* to : it->second) {
                    Reach(to);
                }
            }
        }
        // A topic is reached only from the start page, a contents node, a keyword, |ABOUT, or a
        // link from a reached page.
        for (const TBookEntry* t : topics_) {
            if (!reached_.count(FoldKey(t->Name))) {
                report_.Add(TSeverity::Warning, "unreachable topics", t->Source, 0,
                            "no contents node, keyword, start page or link leads to this topic");
            }
        }
    }

    const TBookContent& content_;
    TCheckReport& report_;
    const TCheckOptions& options_;
    // Every entry whose name does not start with '|' and passes IsHtmlFileName, in the book's
    // order.
    std::vector<const TBookEntry*> topics_;
    std::map<std::string, TPageScan> scans_;                      // folded name -> scan
    std::map<std::string, std::vector<const TBookEntry*>> links_; // folded name -> targets
    std::set<std::string> reached_;                               // folded names
    // Topics that are reached but not yet walked; CheckReachability empties it.
    std::deque<const TBookEntry*> queue_;
    std::set<const TBookEntry*> sheets_;
    // The configuration text parsed once in CheckConfig. It stays empty when the book has no
    // |CONFIG.
    TConfigLines config_;
    int contentsLine_ = 0;
};

} // namespace

// Each call uses a fresh checker, and every finding is added to the report.
void CheckBook(const TBookContent& content, TCheckReport& report, const TCheckOptions& options) {
    TChecker(content, report, options).Run();
}

} // namespace qv::pack
