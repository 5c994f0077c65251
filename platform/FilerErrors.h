#pragma once
// Errors of reading a component stream (a window template). Every one of them makes the
// whole template unusable; the message says what was wrong and, for a property, where.

#include "platform/Exception.h"

#include <string>
#include <utility>

namespace qv {

// The bytes are not a template at all: a wrong marker, type or signature.
class EInvalidImage : public EReadError {
public:
    using EReadError::EReadError;
};

// The template names a class that is not registered (or cannot be created).
class EClassNotFound : public EReadError {
public:
    explicit EClassNotFound(const std::string& message, std::string className = {})
        : EReadError(message), className_(std::move(className)) {}
    // The name the template gave, when the error is about one.
    const std::string& ClassName() const { return className_; }

private:
    std::string className_;
};

// An event property names a method the root does not publish.
class EMethodNotFound : public EReadError {
public:
    using EReadError::EReadError;
};

// A component name that is invalid or already taken.
class EComponentError : public EReadError {
public:
    using EReadError::EReadError;
};

} // namespace qv
