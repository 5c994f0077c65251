// qvpack template compile IN.txt -o OUT.bin
// qvpack template decompile IN.bin [-o OUT.txt]

#include "platform/TemplateText.h"
#include "tools/qvpack/CommandError.h"
#include "tools/qvpack/Commands.h"
#include "tools/qvpack/FileUtil.h"

#include <ostream>

namespace qv::pack {

int RunTemplate(const Args& args, std::ostream& out, std::ostream&) {
    if (args.empty() || (args[0] != "compile" && args[0] != "decompile")) {
        Usage("template takes compile or decompile");
    }
    const bool compile = args[0] == "compile";
    std::string input;
    std::string output;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "-o" || args[i] == "--output") {
            if (i + 1 >= args.size()) {
                Usage("-o needs a value");
            }
            // A repeated -o replaces the earlier value, so the last one wins.
            output = args[++i];
        } else if (!args[i].empty() && args[i][0] == '-') {
            Usage("unknown option " + args[i]);
        } else if (input.empty()) {
            input = args[i];
        } else {
            Usage("unexpected argument " + args[i]);
        }
    }
    if (input.empty() || (compile && output.empty())) {
        Usage(compile ? "template compile takes IN.txt -o OUT.bin"
                      : "template decompile takes IN.bin [-o OUT.txt]");
    }
    const std::string bytes = ReadWholeFile(input);
    std::string result;
    try {
        result = compile ? CompileTemplateText(bytes) : DecompileTemplate(bytes);
    } catch (const Exception& e) {
        BadInput(input + ": " + e.what());
    }
    if (output.empty()) {
        out << result;
        // A failed write to out yields kExitBadInput instead of kExitOk.
        return out ? kExitOk : kExitBadInput;
    }
    WriteWholeFile(output, result);
    return kExitOk;
}

} // namespace qv::pack
