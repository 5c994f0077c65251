// qvpack check (SRC_DIR | BOOK) [--strict]: every problem a reader of the book would meet.

#include "tools/qvpack/BookCheck.h"
#include "tools/qvpack/BookContent.h"
#include "tools/qvpack/CommandError.h"
#include "tools/qvpack/Commands.h"
#include "tools/qvpack/FileUtil.h"

#include <filesystem>
#include <ostream>

namespace qv::pack {

// The progress callback is set only when ProgressWanted() says so, and it holds `err` by
// reference, so these options must not outlive that stream.
TCheckOptions ProgressOptions(std::ostream& err, const char* verb) {
    TCheckOptions options;
    if (ProgressWanted()) {
        options.OnProgress = [&err, verb](std::size_t done, std::size_t total) {
            err << "\r" << verb << " " << done << "/" << total << " pages" << std::flush;
            if (done == total) {
                // "\r" and the ANSI erase-to-end-of-line sequence wipe the progress line once the
                // last page is done, so the report starts on a clean line.
                err << "\r\x1b[K" << std::flush;
            }
        };
    }
    return options;
}

int RunCheck(const Args& args, std::ostream& out, std::ostream& err) {
    std::string input;
    bool strict = false;
    // The first bare argument is the input and a second one is a usage error. Any other argument
    // starting with '-', "-" alone included, is an unknown option.
    for (const auto& a : args) {
        if (a == "--strict") {
            strict = true;
        } else if (!a.empty() && a[0] == '-') {
            Usage("unknown option " + a);
        } else if (input.empty()) {
            input = a;
        } else {
            Usage("unexpected argument " + a);
        }
    }
    if (input.empty()) {
        Usage("check takes a source folder or a book");
    }
    TBookContent content;
    TCheckReport report;
    std::error_code ec;
    // If the path cannot be examined, `ec` is set and the result is false, so the path is read as
    // a book and that read reports the trouble.
    if (std::filesystem::is_directory(input, ec)) {
        ReadSourceFolder(input, content, report);
    } else {
        ReadBuiltBook(input, content, report);
    }
    CheckBook(content, report, ProgressOptions(err, "checking"));
    report.Print(out);
    // Under --strict, warnings fail the check as well as errors, for example 0 errors and 2
    // warnings.
    return report.Passes(strict) ? kExitOk : kExitBadInput;
}

} // namespace qv::pack
