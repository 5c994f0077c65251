#pragma once
// The subcommands of qvpack. Each takes the arguments after its own name, writes its
// output to `out` and its messages to `err`, and returns the process exit status:
// 0 success, 1 bad input, 2 bad usage.

#include <iosfwd>
#include <string>
#include <vector>

namespace qv::pack {

using Args = std::vector<std::string>;

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadInput = 1;
inline constexpr int kExitUsage = 2;

int RunBuild(const Args& args, std::ostream& out, std::ostream& err);
int RunList(const Args& args, std::ostream& out, std::ostream& err);
int RunCat(const Args& args, std::ostream& out, std::ostream& err);
int RunExtract(const Args& args, std::ostream& out, std::ostream& err);
int RunTemplate(const Args& args, std::ostream& out, std::ostream& err);
int RunSearch(const Args& args, std::ostream& out, std::ostream& err);
int RunRender(const Args& args, std::ostream& out, std::ostream& err);
int RunPrint(const Args& args, std::ostream& out, std::ostream& err);
int RunCheck(const Args& args, std::ostream& out, std::ostream& err);
int RunInit(const Args& args, std::ostream& out, std::ostream& err);
int RunImport(const Args& args, std::ostream& out, std::ostream& err);

// Runs a whole command line (without the program name).
int RunQvpack(const Args& args, std::ostream& out, std::ostream& err);

} // namespace qv::pack
