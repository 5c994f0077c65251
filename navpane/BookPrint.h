#pragma once
// Printing several topics of a book as one job: a chapter (a contents node with all its
// subtopics) or the whole book, in contents order. Each topic starts on a new page, with
// its title as a running header and the page number in the footer.

#include "engine/parse/StyleList.h"
#include "engine/view/vwPrint.h"
#include "platform/PdfOutline.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class TContentsTree;
class TQVFile;
class TSectionList;

struct TBookTopic {
    std::string Topic;   // entry name (no anchor)
    std::string Caption; // the contents caption, the running header
    int Level = 0;       // depth below the chapter's node
};

// The topics under contents node `node` (itself first) in contents order, or of the whole
// tree when node is -1. Headings without a topic, addresses and topics already listed are
// left out.
std::vector<TBookTopic> ChapterTopics(const TContentsTree& tree, int node);

// A topic of the book (or an HTML file) built into a document for printing: style sheets
// and pictures come from the book or from beside the file.
std::unique_ptr<TSectionList> BuildBookDocument(TQVFile* book, const std::string& name,
                                                const std::string& html,
                                                const TDefaultStyleSettings& defaults,
                                                std::u16string* title = nullptr);

// Prints `topics` on `device` as one job. Returns the number of pages printed; a topic
// missing from the book is skipped. `onProgress` may stop the job (see TDocumentPrinter).
// `outline`, when given, receives each printed topic's caption, depth and first page.
int PrintBookTopics(TPrintDevice& device, TQVFile& book, const std::vector<TBookTopic>& topics,
                    const TPrintSettings& settings, const TDefaultStyleSettings& defaults,
                    const std::function<void(int page, bool& done)>& onProgress = {},
                    std::vector<TPdfOutlineItem>* outline = nullptr);

// The running header (text at the left above the print area, with a rule) and the page
// number (centred below it), as chapter printing draws them.
void DrawRunningHeaderFooter(TCanvas& canvas, const TPrintArea& area, const std::u16string& header,
                             int page);

} // namespace qv
