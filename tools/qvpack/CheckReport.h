#pragma once
// What `qvpack check` found: one finding per problem, each with the file and line a
// reader's trouble starts at, grouped by kind when printed.

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace qv::pack {

enum class TSeverity {
    Error,   // the reader meets something broken: the book fails the check
    Warning, // probably a mistake; fails only a strict check
    Note,    // style the viewer does not read
    Info,    // worth knowing, not a fault (links that leave the book)
};

struct TFinding {
    TSeverity Severity = TSeverity::Error;
    std::string Kind; // the group it is printed under ("broken links", "contents", ...)
    std::string File; // source file or entry name; empty for the book as a whole
    int Line = 0;     // 1-based; 0 when no line applies
    std::string Message;
};

class TCheckReport {
public:
    void Add(TSeverity severity, std::string kind, std::string file, int line, std::string message);

    const std::vector<TFinding>& Findings() const { return findings_; }
    std::size_t Count(TSeverity severity) const;
    // Whether the book passes: no errors, and no warnings either when `strict`.
    bool Passes(bool strict) const;

    // Every finding, one line each ("FILE:LINE: message"), under a heading per kind, in
    // the order the kinds first came up; then the summary line.
    void Print(std::ostream& out) const;
    // "3 errors, 1 warning, 2 notes, 5 links leaving the book" (or "no problems found").
    std::string Summary() const;

private:
    std::vector<TFinding> findings_;
};

} // namespace qv::pack
