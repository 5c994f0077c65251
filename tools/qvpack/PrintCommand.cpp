// qvpack print (PAGE.html | BOOK TOPIC | BOOK --chapter NODE | BOOK --all) -o OUT.pdf
// [--margins CM] [--paper A4|Letter]: the pages the viewer would print, as a PDF file,
// through the viewer's own page loop. A chapter or the whole book prints its topics in
// contents order, each from a new page, with the topic's caption above and the page number
// below every page.

#include "container/QVFile.h"
#include "engine/layout/SectionList.h"
#include "engine/parse/EngineSettings.h"
#include "engine/view/vwPrint.h"
#include "navpane/BookPrint.h"
#include "navpane/ContentsData.h"
#include "platform/CodePage.h"
#include "platform/MemoryStream.h"
#include "platform/PdfOutline.h"
#include "platform/Printer.h"
#include "platform/TextMetrics.h"
#include "tools/qvpack/CommandError.h"
#include "tools/qvpack/Commands.h"
#include "tools/qvpack/FileUtil.h"

#include <cmath>
#include <ostream>

namespace qv::pack {
namespace {

// The parsed print command line; Margins, in centimetres, is applied to all four sides, and
// Chapter and All cannot both be given.
struct TPrintArgs {
    std::vector<std::string> Positional;
    std::string Output;
    double Margins = 2.0;
    TPaperSize Paper = TPaperSize::A4;
    std::string Chapter; // a contents caption or node number
    bool All = false;
};

// Advances i past the value, so the caller's loop does not read the value again as an option;
// Usage is reached when the option is the last argument.
std::string NextValue(const Args& args, std::size_t& i, const std::string& name) {
    if (i + 1 >= args.size()) {
        Usage(name + " needs a value");
    }
    return args[++i];
}

TPrintArgs ParseArgs(const Args& args) {
    TPrintArgs r;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-o") {
            r.Output = NextValue(args, i, "-o");
        } else if (a == "--margins") {
            const std::string text = NextValue(args, i, "--margins");
            try {
                std::size_t used = 0;
                // The used count rejects trailing text: "2.5cm" stops parsing after 3 of its 5
                // characters and is refused; stod's own exceptions are caught by the same handler.
                r.Margins = std::stod(text, &used);
                if (used != text.size()) {
                    throw std::invalid_argument(text);
                }
            } catch (const std::exception&) {
                Usage("--margins needs centimetres, not " + text);
            }
            // isfinite refuses "inf" and "nan", which stod accepts.
            if (!std::isfinite(r.Margins) || r.Margins < 0 || r.Margins > 20) {
                Usage("--margins must lie between 0 and 20 cm");
            }
        } else if (a == "--paper") {
            const std::string paper = NextValue(args, i, "--paper");
            if (paper == "A4" || paper == "a4") {
                r.Paper = TPaperSize::A4;
            } else if (paper == "Letter" || paper == "letter") {
                r.Paper = TPaperSize::Letter;
            } else {
                Usage("--paper takes A4 or Letter, not " + paper);
            }
        } else if (a == "--chapter") {
            r.Chapter = NextValue(args, i, "--chapter");
        } else if (a == "--all") {
            r.All = true;
        } else if (a.size() > 1 && a[0] == '-') {
            Usage("unknown option " + a);
        } else {
            r.Positional.push_back(a);
        }
    }
    const bool many = r.All || !r.Chapter.empty();
    if (r.All && !r.Chapter.empty()) {
        Usage("print takes --chapter or --all, not both");
    }
    // One or two positionals for a page or a topic, exactly one with --chapter or --all; "BOOK
    // TOPIC --all" is refused.
    if (r.Positional.empty() || r.Positional.size() > 2 || (many && r.Positional.size() != 1)) {
        Usage("print takes a page, a book and a topic, or a book with --chapter or --all");
    }
    if (r.Output.empty()) {
        Usage("print needs -o OUT.pdf");
    }
    return r;
}

// A contents node named by its number in contents order (1 is the first) or its caption.
int FindChapter(const TContentsTree& tree, const std::string& name) {
    // A name counts as a number only when it is all digits and at most six long, so stoi cannot
    // overflow; "0" gives index -1, which is reported as not found.
    bool number = !name.empty() && name.size() < 7;
    for (const char c : name) {
        number = number && c >= '0' && c <= '9';
    }
    if (number) {
        const int index = std::stoi(name) - 1;
        return index >= 0 && index < tree.Count() ? index : -1;
    }
    // Otherwise the caption must match exactly, and the first node in contents order with that
    // caption wins.
    for (int i = 0; i < tree.Count(); ++i) {
        if (tree.Node(i).Caption == name) {
            return i;
        }
    }
    return -1;
}

} // namespace

int RunPrint(const Args& args, std::ostream& out, std::ostream& err) {
    const TPrintArgs r = ParseArgs(args);
    // Real fonts need the toolkit's application; without a display it runs off-screen.
    EnsureGuiApplication();
    // A fixed 96 pixels per inch, whatever the host's screen reports.
    SetScreenPixelsPerInch(96);
    TPrintSettings settings;
    settings.MarginLeft = settings.MarginRight = settings.MarginTop = settings.MarginBottom =
        r.Margins;
    const TDefaultStyleSettings defaults;
    std::unique_ptr<TvwPrinter> pdf = MakePdfPrinter(r.Output, r.Paper);
    int pages = 0;
    std::string where;
    // One positional and no chapter options: an HTML file on disk, built without a book, so no
    // book entries can be looked up.
    if (r.Positional.size() == 1 && !r.All && r.Chapter.empty()) {
        where = r.Positional[0];
        const std::string html = ReadWholeFile(where);
        std::u16string title;
        auto doc = BuildBookDocument(nullptr, where, html, defaults, &title);
        pdf->Title = Utf16ToUtf8(title);
        TDocumentPrinter printer;
        printer.Settings = settings;
        // The range 1 to 99999 stands for every page of the document.
        pages = printer.Print(*pdf, *doc, 1, 99999);
    } else {
        TQVFile book;
        OpenBook(book, r.Positional[0]);
        std::vector<TBookTopic> topics;
        if (r.Positional.size() == 2) {
            // An anchor is cut off: "intro.htm#part" names the entry "intro.htm".
            const std::string topic = r.Positional[1].substr(0, r.Positional[1].find('#'));
            if (!book.EntryExists(topic)) {
                BadInput("no entry " + topic + " in " + r.Positional[0]);
            }
            where = r.Positional[0] + ":" + topic;
            const TMemoryStream* data = book.ReadEntry(topic);
            const std::string html(reinterpret_cast<const char*>(data->Data()), data->Size());
            std::u16string title;
            auto doc = BuildBookDocument(&book, topic, html, defaults, &title);
            pdf->Title = Utf16ToUtf8(title);
            TDocumentPrinter printer;
            printer.Settings = settings;
            pages = printer.Print(*pdf, *doc, 1, 99999);
        } else {
            TContentsTree tree;
            tree.LoadFrom(book);
            where = r.Positional[0];
            // With --all the node stays -1, and ChapterTopics is asked for the topics of that
            // node.
            int node = -1;
            if (!r.Chapter.empty()) {
                node = FindChapter(tree, r.Chapter);
                if (node < 0) {
                    BadInput("no contents node " + r.Chapter + " in " + where);
                }
            }
            topics = ChapterTopics(tree, node);
            if (topics.empty()) {
                BadInput("no topics to print in " + where);
            }
            std::vector<TPdfOutlineItem> outline;
            pages = PrintBookTopics(
                *pdf, book, topics, settings, defaults,
                [&err](int page, bool&) {
                    if (page > 0 && page % 10 == 0) {
                        err << "qvpack: page " << page << "\r" << std::flush;
                    }
                },
                &outline);
            // The PDF's bookmarks follow the contents tree.
            pdf.reset();
            if (pages > 0) {
                AddPdfOutline(r.Output, outline);
            }
        }
    }
    // Holds for all three forms: a page or topic that yields no pages is bad input too.
    if (pages == 0) {
        BadInput("nothing to print in " + where);
    }
    // "1 page" in the singular, otherwise e.g. "12 pages".
    out << r.Output << ": " << pages << (pages == 1 ? " page\n" : " pages\n");
    return kExitOk;
}

} // namespace qv::pack
