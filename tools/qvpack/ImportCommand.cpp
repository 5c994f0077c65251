// qvpack import (PROJECT.hhp | FILE.chm) -o SRC_DIR: existing HTML Help as a source folder.

#include "tools/qvpack/BookDefaults.h"
#include "tools/qvpack/CommandError.h"
#include "tools/qvpack/Commands.h"
#include "tools/qvpack/FileUtil.h"
#include "tools/qvpack/TerminalText.h"
#include "tools/qvpack/import/HelpImport.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <ostream>

namespace fs = std::filesystem;

namespace qv::pack {
namespace {

// Which importer RunImport calls, decided by KindOf from the file's content rather than its name.
enum class TInputKind { Project, Compiled, Unknown };

// By the first bytes, so a renamed file is still read as what it is: a compiled file
// starts with "ITSF"; a project is text with an [OPTIONS], [WINDOWS] or [FILES] section.
TInputKind KindOf(const std::string& path) {
    // At most the first 4096 bytes are read. A shorter file leaves head at the count gcount
    // reports, and an unreadable one leaves it empty, so it is Unknown.
    std::ifstream in(path, std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    if (head.starts_with("ITSF")) {
        return TInputKind::Compiled;
    }
    // Upper-cased so that section names match in any case, e.g. "[Options]".
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const char* section : {"[OPTIONS]", "[WINDOWS]", "[FILES]"}) {
        if (head.find(section) != std::string::npos) {
            return TInputKind::Project;
        }
    }
    return TInputKind::Unknown;
}

} // namespace

// Parses the arguments, checks that the input is a project or compiled help file, and imports it
// into the output folder with a progress line on a terminal. It then writes the three settings
// files and prints a summary of what was written.
int RunImport(const Args& args, std::ostream& out, std::ostream& err) {
    std::string input;
    std::string output;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A trailing "-o" with no folder after it falls through to the next branch and is reported
        // as an unknown option.
        if (args[i] == "-o" && i + 1 < args.size()) {
            output = args[++i];
        } else if (!args[i].empty() && args[i][0] == '-') {
            Usage("unknown option " + args[i] + " for import");
        } else if (input.empty()) {
            input = args[i];
        } else {
            Usage("import takes one project or compiled help file");
        }
    }
    if (input.empty() || output.empty()) {
        Usage("import needs (PROJECT.hhp | FILE.chm) -o SRC_DIR");
    }
    std::error_code ec;
    if (!fs::is_regular_file(input, ec)) {
        BadInput("cannot open " + input + ": " +
                 (fs::exists(input, ec) ? "not a regular file" : "no such file"));
    }
    const TInputKind kind = KindOf(input);
    if (kind == TInputKind::Unknown) {
        BadInput(input + ": neither an HTML Help project (.hhp) nor a compiled help file (.chm)");
    }
    // Recorded before TImportFolder is built, so the cleanup below knows whether to empty the
    // folder or delete it.
    const bool existed = fs::exists(output, ec);
    TImportFolder folder(output);
    TImportProgress progress;
    if (ProgressWanted()) {
        progress = [&err](std::size_t done, std::size_t total) {
            // Redraws the same line only on every 64th file and on the last, so a large import
            // does not flood the terminal.
            if (done % 64 == 0 || done == total) {
                err << "\rimporting " << done << "/" << total << " files" << std::flush;
            }
        };
    }
    TImportResult result;
    try {
        result = kind == TInputKind::Project ? ImportHelpProject(input, folder, progress)
                                             : ImportCompiledHelp(input, folder, progress);
    } catch (...) {
        // Half a folder is worth nothing and would make the next try refuse the folder.
        std::error_code ignored;
        // A folder that existed before keeps itself and loses only its entries; one this command
        // created is removed whole. Errors here are ignored, so the original exception is what
        // propagates.
        if (existed) {
            for (const auto& e : fs::directory_iterator(output, ignored)) {
                fs::remove_all(e.path(), ignored);
            }
        } else {
            fs::remove_all(output, ignored);
        }
        if (progress) {
            // Carriage return plus the erase-line escape clears the progress line before the error
            // is shown.
            err << "\r\x1b[K" << std::flush;
        }
        throw;
    }
    if (progress) {
        err << "\r\x1b[K" << std::flush;
    }
    // The window and its texts too, so the folder is a whole source to edit and check.
    folder.WriteSourceFile("config.txt", ImportConfigText(result.Settings));
    folder.WriteSourceFile("mainform.txt", ImportMainFormText(result.Settings));
    folder.WriteSourceFile("language.txt", DefaultLanguageText());

    out << "imported " << TerminalSafe(input) << " into " << TerminalSafe(output) << ": "
        << folder.FilesWritten() << " files\n";
    if (result.HasContents) {
        out << "  toc.txt: " << result.ContentsNodes << " contents nodes\n";
    } else {
        out << "  no contents file: build makes the contents from the pages' titles\n";
    }
    if (result.Keywords > 0) {
        out << "  keywords.txt: " << result.Keywords << " keywords\n";
    }
    out << "  config.txt: title \""
        << TerminalSafe(result.Settings.Title.empty() ? "Help" : result.Settings.Title) << "\"";
    if (!result.Settings.DefaultTopic.empty()) {
        out << ", start page " << TerminalSafe(result.Settings.DefaultTopic);
    }
    out << "\n  mainform.txt, language.txt: the standard window and English texts\n";
    // Each renamed file is reported, since pages linking to it need the new name.
    for (const auto& r : folder.Renamed()) {
        out << "  renamed " << TerminalSafe(r)
            << " (the name is the book's own; links to it need the new name)\n";
    }
    for (const auto& note : result.Notes) {
        out << "  note: " << TerminalSafe(note) << "\n";
    }
    // Failures leave by exception, so reaching here means the import finished.
    out << "next: qvpack build " << TerminalSafe(output) << " -o BOOK\n";
    return kExitOk;
}

} // namespace qv::pack
