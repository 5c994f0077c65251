#pragma once
// Reading a window template into its root component.
//
// A template entry is a resource header followed by a component stream:
//   header: 0xFF, type 10 (2 bytes), zero-terminated name, flags (2 bytes), data size
//           (4 bytes); only the marker and the type are checked, and the name must end
//           within the first 79 bytes.
//   stream: "TPF0", then one component record for the root.
//   component record: [prefix byte 0xF0..0xFF: flags 1 = exists (found by name),
//           2 = a child position (integer value) follows, 4 = inline], class name and
//           component name (short strings), property records until a 0 byte, child
//           records until a 0 byte.
//   property record: name (short string, may be a dotted path "Font.Name"), one value
//           (ValueReader.h).
//
// The root record sets the root's name and properties; its class name is not looked at.
// Every other record creates a component of the named registered class, owned by the
// root and placed inside the component whose record holds it (the class's parent hook).
// Object properties naming other components are resolved once the whole stream has been
// read, so forward references work; then every component read gets Loaded(), in the
// order the records came.
//
// Any error rejects the whole template: the components this read created are freed again
// and the error propagates (EReadError or one of FilerErrors.h). The root keeps whatever
// properties were set before the error.

#include "platform/ClassRegistry.h"
#include "platform/Component.h"
#include "platform/FilerErrors.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace qv {

// A template comes with the book. Real windows hold a few dozen components; each costs a
// widget, so more than this is refused as damaged rather than built.
inline constexpr int kMaxTemplateComponents = 1000;

// Resource header and component stream. `rootClass` defaults to the class registered for
// the root's dynamic type; its published methods are what event properties may name.
void ReadComponentRes(std::span<const std::uint8_t> bytes, TComponent& root,
                      const TClassRegistry& registry = ClassRegistry(),
                      const TClassInfo* rootClass = nullptr);

// A component stream without the resource header (starting with "TPF0").
void ReadComponentStream(std::span<const std::uint8_t> bytes, TComponent& root,
                         const TClassRegistry& registry = ClassRegistry(),
                         const TClassInfo* rootClass = nullptr);

// The offset of the component stream after a resource header; raises EInvalidImage when
// the header is wrong.
std::size_t SkipResourceHeader(std::span<const std::uint8_t> bytes);

} // namespace qv
