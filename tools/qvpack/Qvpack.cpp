/*
 * Dispatches qvpack's command line: the first argument picks a subcommand and the arguments after
 * it are passed to that command's Run function. Help and version are answered before any dispatch,
 * and a --help or -h anywhere after the command name prints the whole help instead of running the
 * command. Errors thrown while a command runs become one "qvpack: ..." line on the error stream
 * and an exit status: a CommandError carries its own, and any other std::exception counts as bad
 * input.
 */
#include "tools/qvpack/CommandError.h"
#include "tools/qvpack/Commands.h"

#include <ostream>

namespace qv::pack {
namespace {

// The full help text, printed to standard output when asked for and to standard error when qvpack
// is run with no arguments.
constexpr const char* kHelp =
    R"(qvpack: build and inspect qv books

usage:
  qvpack build SRC_DIR -o OUT [--viewer PATH | --data-only] [--entry NAME=FILE]... [--level N]
               [--strict | --no-check] [--no-index]
      Packs every file under SRC_DIR into a book. Files at the top named config.txt,
      language.txt, about.htm, icon.ico, splash.bmp, mainform.txt, toc.txt and
      keywords.txt become the special entries. The book is a copy of the viewer with the
      container appended (--viewer names the viewer; by default the qvview beside
      qvpack), or the container alone with --data-only. A search index over the
      topics' text goes into the entry |search.idx unless --no-index is given.
      Without mainform.txt, language.txt, toc.txt or config.txt the built-in
      defaults are added (and named).
      The book is checked as `check` does and the summary printed; errors (with
      --strict also warnings) stop the build. A checksum of every entry is recorded.
  qvpack list BOOK          one line per entry: name, title, size (TAB between;
                            control characters as \xHH, a backslash as \\)
  qvpack cat BOOK NAME      the entry's bytes (name matched as the viewer matches it)
  qvpack extract BOOK DIR   a source folder that build turns back into the same book
  qvpack template compile IN.txt -o OUT.bin
  qvpack template decompile IN.bin [-o OUT.txt]
      Translates a window template between its text form (mainform.txt) and the
      binary form the viewer reads.
  qvpack search BOOK QUERY [--ranked] [--verbose]
      The titles the viewer's search lists for QUERY, in its order; with --ranked in
      order of relevance, each with a line of text around a match. --verbose says on
      standard error whether the book's index was used and how long the search took.
  qvpack render (PAGE.html | BOOK TOPIC) [--width W] [--top Y] [--height H] [--scale N]
                (-o OUT.png | --dump)
      Lays the page out W pixels wide (default 800) and paints it as the viewer would,
      into a PNG as tall as the page below Y (default 0), at most H pixels (default
      20000), with N device pixels per pixel for HiDPI; or prints the layout dump. Style sheets come from the book or from beside the page.
  qvpack print (PAGE.html | BOOK TOPIC | BOOK --chapter NODE | BOOK --all) -o OUT.pdf
               [--margins CM] [--paper A4|Letter]
      Prints as the viewer prints, into a PDF file (margins default 2 cm, paper A4). A
      chapter (a contents caption, or a node's number in contents order) or the whole
      book prints every topic in contents order, each from a new page, with its caption
      above and the page number below.

  qvpack check (SRC_DIR | BOOK) [--strict]
      Every problem a reader would meet, one line each (FILE:LINE: what is wrong),
      grouped by kind, then a summary: links, pictures, style sheets, frames and anchors
      that lead nowhere, contents and keywords naming missing topics, configuration
      naming missing entries or holding bad values, topics nothing leads to, a template
      the viewer refuses, missing interface texts, wrong character sets; links leaving the
      book are listed as information, style the viewer ignores as notes. A book's entries
      are verified against the checksums build records. Exit 1 on errors (and with
      --strict on warnings too), else 0.
  qvpack init DIR
      Writes the built-in defaults as files to start a book from: mainform.txt (a window
      with contents, topic view and Back, Forward, Home and Print buttons), language.txt
      (English texts), config.txt, toc.txt and a first page. Existing files are kept.
  qvpack import (PROJECT.hhp | FILE.chm) -o SRC_DIR
      Turns existing HTML Help into a new source folder for build: the topics, pictures,
      style sheets and other files (only those inside the project folder), the contents
      (.hhc) into toc.txt with its pictures, the index (.hhk) into keywords.txt with
      sub-keywords, the title, default topic and language into config.txt, and the
      window's size into mainform.txt. Names that would lead outside the project folder
      are refused; what is left out is listed.

Exit status: 0 success, 1 bad input, 2 bad usage.
)";

} // namespace

int RunQvpack(const Args& args, std::ostream& out, std::ostream& err) {
    // With no arguments the help goes to the error stream and the exit status says bad usage; an
    // explicit help request goes to standard output and succeeds.
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        (args.empty() ? err : out) << kHelp;
        return args.empty() ? kExitUsage : kExitOk;
    }
    if (args[0] == "--version") {
        out << "qvpack 0.1.0\n";
        return kExitOk;
    }
    // The command name is dropped, so each Run function sees only its own arguments and options.
    const Args rest(args.begin() + 1, args.end());
    // The whole rest is scanned, so "qvpack cat BOOK -h" prints the help rather than an entry
    // named -h.
    for (const auto& a : rest) {
        if (a == "--help" || a == "-h") {
            out << kHelp;
            return kExitOk;
        }
    }
    // Every command runs inside this try, so the errors it raises reach the two handlers below.
    try {
        if (args[0] == "build") {
            return RunBuild(rest, out, err);
        }
        if (args[0] == "list") {
            return RunList(rest, out, err);
        }
        if (args[0] == "cat") {
            return RunCat(rest, out, err);
        }
        if (args[0] == "extract") {
            return RunExtract(rest, out, err);
        }
        if (args[0] == "template") {
            return RunTemplate(rest, out, err);
        }
        if (args[0] == "search") {
            return RunSearch(rest, out, err);
        }
        if (args[0] == "render") {
            return RunRender(rest, out, err);
        }
        if (args[0] == "print") {
            return RunPrint(rest, out, err);
        }
        if (args[0] == "check") {
            return RunCheck(rest, out, err);
        }
        if (args[0] == "init") {
            return RunInit(rest, out, err);
        }
        if (args[0] == "import") {
            return RunImport(rest, out, err);
        }
        // Raised inside the try, so an unknown command is reported and mapped to a status like any
        // other usage error.
        Usage("unknown command " + args[0] + " (try qvpack --help)");
    } catch (const CommandError& e) {
        err << "qvpack: " << e.what() << "\n";
        return e.Status();
    } catch (const std::exception& e) {
        err << "qvpack: " << e.what() << "\n";
        return kExitBadInput;
    }
}

} // namespace qv::pack
