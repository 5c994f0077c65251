// qvpack list BOOK, qvpack cat BOOK NAME: reading a book as the viewer reads it.

#include "container/QVFile.h"
#include "tools/qvpack/CommandError.h"
#include "tools/qvpack/Commands.h"
#include "tools/qvpack/FileUtil.h"
#include "tools/qvpack/TerminalText.h"

#include <ostream>

namespace qv::pack {

// One line per entry in the container's order; the size is that of the bytes read at the entry's
// offset, and names and titles go through TerminalSafe.
int RunList(const Args& args, std::ostream& out, std::ostream&) {
    if (args.size() != 1) {
        Usage("list takes one book");
    }
    TQVFile file;
    OpenBook(file, args[0]);
    for (int i = 0; i < file.EntryCount(); ++i) {
        const TMemoryStream* data = file.ReadEntryAt(file.Entries()[static_cast<size_t>(i)].Offset);
        out << TerminalSafe(file.EntryName(i)) << '\t' << TerminalSafe(file.EntryText(i)) << '\t'
            << data->Size() << '\n';
    }
    return kExitOk;
}

int RunCat(const Args& args, std::ostream& out, std::ostream&) {
    if (args.size() != 2) {
        Usage("cat takes a book and an entry name");
    }
    TQVFile file;
    OpenBook(file, args[0]);
    // Checked first, so a missing name is bad input; the entry name is escaped in the message, the
    // book path is not.
    if (!file.EntryExists(args[1])) {
        BadInput("no entry " + TerminalSafe(args[1]) + " in " + args[0]);
    }
    const TMemoryStream* data = file.ReadEntry(args[1]);
    out.write(reinterpret_cast<const char*>(data->Data()),
              static_cast<std::streamsize>(data->Size()));
    // The stream's state after writing decides the status, so a failed write gives bad input.
    return out ? kExitOk : kExitBadInput;
}

} // namespace qv::pack
