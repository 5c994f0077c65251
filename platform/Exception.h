#pragma once
// The root of every error this system raises. Errors are caught where a user action, a
// start-up step or a document ends; below that they simply propagate.

#include <stdexcept>
#include <string>

namespace qv {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// Raised for reads past the end of a stream and similar misuse of stream classes.
class EReadError : public Exception {
public:
    using Exception::Exception;
};

} // namespace qv
