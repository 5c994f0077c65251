#pragma once
// The common base of every object a window template can reach: components, and the
// objects they publish as properties (fonts, string lists, pictures, collections). The
// class registry reaches them through this base, so its setters and getters can downcast
// safely.

namespace qv {

class TPersistent {
public:
    TPersistent() = default;
    virtual ~TPersistent() = default;
    TPersistent(const TPersistent&) = default;
    TPersistent& operator=(const TPersistent&) = default;
};

} // namespace qv
