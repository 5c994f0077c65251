#pragma once
// How a subcommand gives up: a message for standard error and the exit status.

#include "tools/qvpack/Commands.h"

#include <stdexcept>
#include <string>

namespace qv::pack {

class CommandError : public std::runtime_error {
public:
    CommandError(int status, const std::string& message)
        : std::runtime_error(message), status_(status) {}
    int Status() const { return status_; }

private:
    int status_;
};

[[noreturn]] inline void Usage(const std::string& message) {
    throw CommandError(kExitUsage, message);
}
[[noreturn]] inline void BadInput(const std::string& message) {
    throw CommandError(kExitBadInput, message);
}

} // namespace qv::pack
