// qvpack render (PAGE.html | BOOK TOPIC) --width W -o OUT.png [--top Y] [--height H]
// [--scale N] [--dump]: a page
// laid out and painted by the viewer's engine, as a picture (or as the layout dump), so an
// author sees a topic without starting the viewer.

#include "container/QVFile.h"
#include "engine/layout/LayoutDump.h"
#include "engine/parse/EngineSettings.h"
#include "engine/view/Htmlview.h"
#include "engine/view/PagePicture.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/MemoryStream.h"
#include "platform/TextMetrics.h"
#include "tools/qvpack/CommandError.h"
#include "tools/qvpack/Commands.h"
#include "tools/qvpack/FileUtil.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>

namespace qv::pack {
namespace {

struct TRenderArgs {
    std::vector<std::string> Positional;
    int Width = 800;
    int Scale = 1;
    int MaxHeight = 20000;
    int Top = 0;
    std::string Output;
    bool Dump = false;
};

int NumberArg(const Args& args, std::size_t& i, const std::string& name, int low, int high) {
    if (i + 1 >= args.size()) {
        Usage(name + " needs a number");
    }
    const std::string& text = args[++i];
    int value = 0;
    try {
        std::size_t used = 0;
        value = std::stoi(text, &used);
        if (used != text.size()) {
            throw std::invalid_argument(text);
        }
    } catch (const std::exception&) {
        Usage(name + " needs a number, not " + text);
    }
    if (value < low || value > high) {
        Usage(name + " must lie between " + std::to_string(low) + " and " + std::to_string(high));
    }
    return value;
}

TRenderArgs ParseArgs(const Args& args) {
    TRenderArgs r;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--width") {
            r.Width = NumberArg(args, i, "--width", 16, 10000);
        } else if (a == "--height") {
            r.MaxHeight = NumberArg(args, i, "--height", 1, 30000);
        } else if (a == "--top") {
            r.Top = NumberArg(args, i, "--top", 0, 10000000);
        } else if (a == "--scale") {
            r.Scale = NumberArg(args, i, "--scale", 1, 4);
        } else if (a == "-o") {
            if (i + 1 >= args.size()) {
                Usage("-o needs a file name");
            }
            r.Output = args[++i];
        } else if (a == "--dump") {
            r.Dump = true;
        } else if (a.size() > 1 && a[0] == '-') {
            Usage("unknown option " + a);
        } else {
            r.Positional.push_back(a);
        }
    }
    if (r.Positional.empty() || r.Positional.size() > 2) {
        Usage("render takes a page, or a book and a topic");
    }
    if (!r.Dump && r.Output.empty()) {
        Usage("render needs -o OUT.png (or --dump)");
    }
    return r;
}

// "a/b/../c" made plain; entry names and paths alike use "/".
std::string Joined(const std::string& folder, const std::string& name) {
    return std::filesystem::path(folder + name).lexically_normal().generic_string();
}

std::string FolderOf(const std::string& name) {
    const auto slash = name.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string WithoutAnchor(const std::string& name) {
    return name.substr(0, name.find('#'));
}

} // namespace

int RunRender(const Args& args, std::ostream& out, std::ostream& err) {
    const TRenderArgs r = ParseArgs(args);
    // The page is drawn by a viewer control, off screen unless the caller chose a display
    // platform: the same loading, picture requests, background and form controls as the
    // reader's window, only painted into a picture.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!EnsureWidgetApplication()) {
        BadInput("render needs a window system (widgets) and none could be started");
    }
    SetScreenPixelsPerInch(96);
    THTMLViewer viewer(nullptr);
    viewer.SetBorderStyle(htNone);
    viewer.SetScrollBars(ssNone);
    // A page that sets no colour shows on white, as in a browser (the reader's window takes
    // its colour from the book's window template).
    viewer.SetDefBackground(clWhite);
    // Percentage heights resolve against a window of a usual height.
    viewer.SetBounds(0, 0, r.Width, 600);

    std::optional<TQVFile> book;
    std::string where;
    try {
        if (r.Positional.size() == 1) {
            where = r.Positional[0];
            std::error_code ec;
            if (!std::filesystem::is_regular_file(where, ec)) {
                BadInput("cannot read " + where);
            }
            viewer.LoadFromFile(std::filesystem::absolute(where, ec).string());
        } else {
            book.emplace();
            OpenBook(*book, r.Positional[0]);
            const std::string topic = WithoutAnchor(r.Positional[1]);
            where = r.Positional[0] + ":" + topic;
            if (!book->EntryExists(topic)) {
                BadInput("no entry " + topic + " in " + r.Positional[0]);
            }
            const TMemoryStream* data = book->ReadEntry(topic);
            const std::string html(reinterpret_cast<const char*>(data->Data()), data->Size());
            TQVFile* file = &*book;
            const std::string folder = FolderOf(topic);
            // Style sheets and pictures are named relative to the topic, or by their entry
            // name, as the reader's window finds them.
            const auto serve = [file, folder](TComponent*, const std::string& source,
                                              TMemoryStream*& stream) {
                stream = nullptr;
                for (const std::string& entry :
                     {Joined(folder, WithoutAnchor(source)), WithoutAnchor(source)}) {
                    if (file->EntryExists(entry)) {
                        stream = file->ReadEntry(entry);
                        return;
                    }
                }
            };
            viewer.OnhtStreamRequest = serve;
            viewer.OnImageRequest = serve;
            viewer.LoadFromString(html, topic);
        }
    } catch (const EfvLoadError& e) {
        BadInput(where + ": " + e.what());
    }

    if (r.Dump) {
        out << DumpLayout(viewer.Document());
        return out ? kExitOk : kExitBadInput;
    }
    const TRenderResult result = PaintPagePicture(viewer, r.Scale, r.MaxHeight, r.Top);
    if (result.Picture->Empty()) {
        BadInput("cannot make a picture of " + where);
    }
    const int shown = result.Picture->Height() / r.Scale;
    if (result.DocumentHeight > r.Top + shown) {
        err << "qvpack: " << where << " is " << result.DocumentHeight
            << " pixels high; the picture shows " << shown << " of them from " << r.Top << "\n";
    }
    if (!result.Picture->SaveToPngFile(r.Output)) {
        BadInput("cannot write " + r.Output);
    }
    return kExitOk;
}

} // namespace qv::pack
