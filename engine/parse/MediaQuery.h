#pragma once
// Media queries of "@media", "@import", <link media> and <style media>, evaluated against
// the view: its output (screen or print) and its size in pixels.

#include <string_view>

namespace qv {

struct TMediaContext;

// True when some query of the comma-separated list holds; an empty list holds always. A
// query that names an unknown feature or cannot be read does not hold.
bool MediaMatches(std::string_view queries, const TMediaContext& media);

// Whether the queries a page asked while it was read would answer differently for a view
// of this size (the output asked about is another matter: TMediaContext::AskedOutput).
bool MediaAnswersChange(const TMediaContext& asked, int width, int height);

} // namespace qv
