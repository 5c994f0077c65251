/*
 * Builds a PDF outline tree from a flat list of items with levels and writes it into an existing
 * file with qpdf. Items are attached in order. A stack of open nodes holds the current chain of
 * parents, and each node keeps its last child so that siblings can be linked by /Prev and /Next.
 * The result goes to a temporary file beside the original, which then replaces it by rename.
 */
#include "platform/PdfOutline.h"

#include "platform/Exception.h"

// The library's smart-pointer transition: use its newer interface only.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace qv {

namespace {

struct TOpenNode {
    QPDFObjectHandle Node;
    QPDFObjectHandle Last; // its last child so far
    int Count = 0;
};

} // namespace

void AddPdfOutline(const std::string& fileName, const std::vector<TPdfOutlineItem>& items) {
    if (items.empty()) {
        return;
    }
    const std::string temporary = fileName + ".outline";
    try {
        QPDF pdf;
        pdf.processFile(fileName.c_str());
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        if (pages.empty()) {
            // A file with no pages is left unchanged and nothing is written.
            return;
        }
        QPDFObjectHandle outlines = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        outlines.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
        // The chain of open parents: the outline itself, then one node per level.
        std::vector<TOpenNode> open{{outlines, QPDFObjectHandle::newNull(), 0}};
        // close pops the deepest open node and records how many children it got. A node with no
        // children gets no /Count.
        const auto close = [&open] {
            TOpenNode done = open.back();
            open.pop_back();
            if (done.Count > 0) {
                done.Node.replaceKey("/Count", QPDFObjectHandle::newInteger(done.Count));
            }
        };
        for (const TPdfOutlineItem& item : items) {
            // Deeper than one level below the item before is taken as one level below.
            const int level = std::clamp(item.Level, 0, static_cast<int>(open.size()) - 1);
            while (static_cast<int>(open.size()) > level + 1) {
                close();
            }
            // parent refers into open, so it must not be used after the push_back below, which can
            // move the elements.
            TOpenNode& parent = open.back();
            // Pages outside 1..count go to the nearest end: 0 opens the first page, and 99 in a
            // ten-page file opens the last.
            const int page = std::clamp(item.Page, 1, static_cast<int>(pages.size()));
            QPDFObjectHandle node = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            node.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(item.Title));
            node.replaceKey("/Parent", parent.Node);
            QPDFObjectHandle dest = QPDFObjectHandle::newArray();
            dest.appendItem(pages[static_cast<std::size_t>(page - 1)].getObjectHandle());
            dest.appendItem(QPDFObjectHandle::newName("/Fit"));
            node.replaceKey("/Dest", dest);
            if (parent.Last.isNull()) {
                parent.Node.replaceKey("/First", node);
            } else {
                parent.Last.replaceKey("/Next", node);
                node.replaceKey("/Prev", parent.Last);
            }
            parent.Last = node;
            parent.Node.replaceKey("/Last", node);
            ++parent.Count;
            open.push_back({node, QPDFObjectHandle::newNull(), 0});
        }
        // Closing everything but the outline itself fills the remaining /Count values. The
        // outline's own count is its number of top-level items.
        while (open.size() > 1) {
            close();
        }
        outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(open.front().Count));
        QPDFObjectHandle root = pdf.getRoot();
        root.replaceKey("/Outlines", outlines);
        root.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
        QPDFWriter writer(pdf, temporary.c_str());
        writer.write();
    } catch (const std::exception& e) {
        // Any qpdf error removes the partial temporary file and is raised again with the file
        // name.
        std::remove(temporary.c_str());
        throw Exception("cannot add the outline to " + fileName + ": " + e.what());
    }
    std::error_code ec;
    std::filesystem::rename(temporary, fileName, ec);
    if (ec) {
        std::remove(temporary.c_str());
        throw Exception("cannot write " + fileName + ": " + ec.message());
    }
}

} // namespace qv
