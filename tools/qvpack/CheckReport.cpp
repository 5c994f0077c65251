/*
 * Collects the findings of a check in the order they are added, counts them by severity and
 * decides whether the book passes. Print groups the findings by kind, with file and message made
 * terminal-safe, and ends with a summary line built by Summary from the counts.
 */
#include "tools/qvpack/CheckReport.h"

#include "tools/qvpack/TerminalText.h"

#include <algorithm>
#include <ostream>

namespace qv::pack {
namespace {

// For example, Counted(1, "error", "errors") gives "1 error" and Counted(3, ...) gives "3 errors".
std::string Counted(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

void TCheckReport::Add(TSeverity severity, std::string kind, std::string file, int line,
                       std::string message) {
    findings_.push_back({severity, std::move(kind), std::move(file), line, std::move(message)});
}

std::size_t TCheckReport::Count(TSeverity severity) const {
    return static_cast<std::size_t>(
        std::count_if(findings_.begin(), findings_.end(),
                      [&](const TFinding& f) { return f.Severity == severity; }));
}

bool TCheckReport::Passes(bool strict) const {
    // Notes and infos never affect the result. For example, 0 errors and 2 warnings pass a normal
    // check but fail a strict one.
    return Count(TSeverity::Error) == 0 && (!strict || Count(TSeverity::Warning) == 0);
}

std::string TCheckReport::Summary() const {
    std::vector<std::string> parts;
    // Only non-zero counts appear, always in the order errors, warnings, notes, infos, joined with
    // ", ".
    if (const auto n = Count(TSeverity::Error)) {
        parts.push_back(Counted(n, "error", "errors"));
    }
    if (const auto n = Count(TSeverity::Warning)) {
        parts.push_back(Counted(n, "warning", "warnings"));
    }
    if (const auto n = Count(TSeverity::Note)) {
        parts.push_back(Counted(n, "note", "notes"));
    }
    if (const auto n = Count(TSeverity::Info)) {
        parts.push_back(Counted(n, "link leaving the book", "links leaving the book"));
    }
    if (parts.empty()) {
        return "no problems found";
    }
    std::string text;
    for (const auto& p : parts) {
        text += (text.empty() ? "" : ", ") + p;
    }
    return text;
}

void TCheckReport::Print(std::ostream& out) const {
    // Kinds are listed in the order of their first finding. Within a kind, findings keep the order
    // they were added in.
    std::vector<std::string> kinds;
    for (const auto& f : findings_) {
        if (std::find(kinds.begin(), kinds.end(), f.Kind) == kinds.end()) {
            kinds.push_back(f.Kind);
        }
    }
    // Indexed by the enum's value (Error 0 to Info 3), so this table must stay in step with
    // TSeverity.
    static constexpr const char* kLabel[] = {"error", "warning", "note", "info"};
    for (const auto& kind : kinds) {
        out << kind << ":\n";
        for (const auto& f : findings_) {
            if (f.Kind != kind) {
                continue;
            }
            // Names and messages quote the book's own bytes, which may hold anything.
            out << "  " << (f.File.empty() ? std::string("book") : TerminalSafe(f.File));
            // A line of 0 means no line applies, so ":LINE" is left out.
            if (f.Line > 0) {
                out << ":" << f.Line;
            }
            out << ": " << kLabel[static_cast<int>(f.Severity)] << ": " << TerminalSafe(f.Message)
                << "\n";
        }
    }
    out << Summary() << "\n";
}

} // namespace qv::pack
