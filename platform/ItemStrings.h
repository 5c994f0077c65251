#pragma once
// The lines of a control's item list (list box, radio group) as an object a template fills
// through its "Strings" value.

#include "platform/Persistent.h"

#include <functional>
#include <string>
#include <vector>

namespace qv {

class TItemStrings : public TPersistent {
public:
    TItemStrings(std::function<std::vector<std::string>()> get,
                 std::function<void(const std::vector<std::string>&)> set)
        : get_(std::move(get)), set_(std::move(set)) {}

    std::vector<std::string> Lines() const { return get_(); }
    void SetLines(const std::vector<std::string>& lines) { set_(lines); }

private:
    std::function<std::vector<std::string>()> get_;
    std::function<void(const std::vector<std::string>&)> set_;
};

} // namespace qv
