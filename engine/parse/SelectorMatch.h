#pragma once
// Matching a parsed selector against an element being combined: from the subject
// leftwards, over the element's ancestors on the property stack and the siblings their
// records remember.

#include "engine/parse/ElementFacts.h"
#include "engine/parse/Properties.h"
#include "engine/parse/Selector.h"

#include <string_view>

namespace qv {

// `self` is the element's facts; `pseudo` its state ("link", or "hover" and "visited" for
// the records that make a link's state fonts).
bool MatchesSelector(const TComplexSelector& selector, const TElementFacts& self,
                     std::string_view pseudo, const TAncestors& ancestors);

} // namespace qv
