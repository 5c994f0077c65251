/*
 * Builds the default texts a book gets when its source lacks them: a fixed window template and
 * interface texts returned as stored, a configuration naming title and start page, and contents
 * made from the pages. StartPage, DefaultTitle and DefaultTocText all pass the pages through
 * Ordered, so they agree on one order. That order puts top-level pages first, then folders in
 * natural name order, and within each folder its front page before the rest. Captions come from a
 * page's HTML title, else from its file name.
 */
#include "tools/qvpack/BookDefaults.h"

#include "tools/qvpack/HtmlTitle.h"
#include "tools/qvpack/PageScan.h"
#include "tools/qvpack/TextEscapes.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace qv::pack {
namespace {

constexpr const char* kMainForm = R"(object FrmMain: TFrmMain
  Left = 200
  Top = 120
  Width = 900
  Height = 640
  Caption = 'Help'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -13
  Font.Name = 'Tahoma'
  Font.Style = []
  TextHeight = 16
  object GoBack: TButton
    Left = 8
    Top = 8
    Width = 75
    Height = 25
    Hint = 'GOBACK'
    Caption = 'GOBACK'
    ShowHint = True
    TabOrder = 0
  end
  object GoNext: TButton
    Left = 88
    Top = 8
    Width = 75
    Height = 25
    Hint = 'GONEXT'
    Caption = 'GONEXT'
    ShowHint = True
    TabOrder = 1
  end
  object GODEFAULT: TButton
    Left = 168
    Top = 8
    Width = 75
    Height = 25
    Hint = 'GODEFAULT'
    Caption = 'GODEFAULT'
    ShowHint = True
    TabOrder = 2
  end
  object PRINT: TButton
    Left = 248
    Top = 8
    Width = 75
    Height = 25
    Hint = 'PRINT'
    Caption = 'PRINT'
    ShowHint = True
    TabOrder = 3
  end
  object StatusBar: TStatusBar
    Left = 0
    Top = 587
    Width = 892
    Height = 22
    Align = alBottom
    Panels = <>
    SimplePanel = True
  end
  object Bevel1: TBevel
    Left = 0
    Top = 0
    Width = 892
    Height = 42
    Align = alTop
    Shape = bsBottomLine
  end
  object NavPane: TQVPagecontrol
    Left = 0
    Top = 42
    Width = 260
    Height = 545
    Align = alLeft
    TabIndex = 0
    BorderWidth = 4
    Controlstyle = csClassic
  end
  object Divider: TSplitter
    Left = 260
    Top = 42
    Width = 5
    Height = 545
    MinSize = 120
    Beveled = True
  end
  object VIEW: TFrameViewer
    Left = 265
    Top = 42
    Width = 627
    Height = 545
    Align = alClient
    TabOrder = 4
    HistoryMaxCount = 50
    DefBackground = clWindow
    DefFontColor = clWindowText
  end
end
)";

// NAME=text lines ending in CRLF; the button captions and hints appear with both upper- and
// lower-case suffixes.
constexpr const char* kLanguage = "OK=OK\r\n"
                                  "CANCEL=Cancel\r\n"
                                  "PASSWORD=Password:\r\n"
                                  "ENTERPASSWORD=Enter the password\r\n"
                                  "INVALIDPASSWORD=The password is not correct.\r\n"
                                  "CONTENT=Contents\r\n"
                                  "INDEX=Index\r\n"
                                  "SEARCHKEYWORD=Type the word to find:\r\n"
                                  "SEARCH=Search\r\n"
                                  "SEARCHRESULT=Topics found:\r\n"
                                  "SEARCHBUTTON=List topics\r\n"
                                  "COPY.HINT=Copy\r\n"
                                  "PRINT.HINT=Print\r\n"
                                  "GODEFAULT.HINT=Home\r\n"
                                  "GOBACK.HINT=Back\r\n"
                                  "GONEXT.HINT=Forward\r\n"
                                  "ABOUT.HINT=About\r\n"
                                  "UNTITLEDTOPIC=Untitled topic\r\n"
                                  "GOBACK.caption=Back\r\n"
                                  "GOBACK.hint=Go back to the page you saw before\r\n"
                                  "GONEXT.caption=Forward\r\n"
                                  "GONEXT.hint=Go forward again\r\n"
                                  "GODEFAULT.caption=Home\r\n"
                                  "GODEFAULT.hint=Show the start page\r\n"
                                  "PRINT.caption=Print\r\n"
                                  "PRINT.hint=Print this page\r\n";

std::string Lower(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// Compares the bare file name with case ignored: "Index.HTML" counts, "index.php" does not.
bool IsFrontPage(const std::string& name) {
    const std::string l = Lower(name);
    return l == "index.htm" || l == "index.html" || l == "default.htm" || l == "default.html";
}

// Takes what lies after the last '/' and before the last '.', turns '_' and '-' into spaces and
// upper-cases the first byte: "docs/getting_started-now.htm" gives "Getting started now". A name
// without '/' keeps all of it, since npos + 1 wraps to 0, and one without '.' keeps its whole
// base.
std::string FileCaption(const std::string& name) {
    std::string base = name.substr(name.rfind('/') + 1);
    base = base.substr(0, base.rfind('.'));
    std::replace(base.begin(), base.end(), '_', ' ');
    std::replace(base.begin(), base.end(), '-', ' ');
    if (!base.empty()) {
        base[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(base[0])));
    }
    return base;
}

// Contents order: the front page of a folder first, then the names as a person sorts
// them (digits by value, so "page2" comes before "page10"), letter case ignored.
bool NaturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    // Trace "page2" against "page10": the letters match, then the digit runs "2" and "10" differ
    // in length, 1 < 2, so page2 sorts first.
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[j]);
        if (std::isdigit(ca) && std::isdigit(cb)) {
            std::size_t ei = i;
            std::size_t ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) {
                ++ei;
            }
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) {
                ++ej;
            }
            std::string na = a.substr(i, ei - i);
            std::string nb = b.substr(j, ej - j);
            // Leading zeros are dropped, so "007" and "7" compare equal and the scan continues
            // after both runs; an all-zero run becomes empty.
            na.erase(0, std::min(na.find_first_not_of('0'), na.size()));
            nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size()));
            if (na.size() != nb.size()) {
                return na.size() < nb.size();
            }
            if (na != nb) {
                return na < nb;
            }
            i = ei;
            j = ej;
            continue;
        }
        const int la = std::tolower(ca);
        const int lb = std::tolower(cb);
        if (la != lb) {
            return la < lb;
        }
        ++i;
        ++j;
    }
    // One name ran out: the one with fewer bytes left is smaller, so "intro" sorts before
    // "intro2", and equal names give false.
    return a.size() - i < b.size() - j;
}

// Empty for a top-level page, otherwise the part before the last '/', so "a/b/c.htm" lies in
// folder "a/b".
std::string FolderOfName(const std::string& name) {
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

std::vector<TSourcePage> Ordered(std::vector<TSourcePage> pages) {
    // Stable, so pages that compare equal, such as names differing only in case or leading zeros,
    // keep the order they came in.
    std::stable_sort(pages.begin(), pages.end(), [](const TSourcePage& a, const TSourcePage& b) {
        const std::string fa = FolderOfName(a.first);
        const std::string fb = FolderOfName(b.first);
        if (fa != fb) {
            // Pages at the top before any folder, then folders by name.
            if (fa.empty() || fb.empty()) {
                return fa.empty();
            }
            return NaturalLess(fa, fb);
        }
        // Within one folder a front page precedes all others; two front pages fall back to name
        // order.
        const bool frontA = IsFrontPage(a.first.substr(a.first.rfind('/') + 1));
        const bool frontB = IsFrontPage(b.first.substr(b.first.rfind('/') + 1));
        if (frontA != frontB) {
            return frontA;
        }
        return NaturalLess(a.first, b.first);
    });
    return pages;
}

std::string Caption(const TSourcePage& page) {
    const std::string title = HtmlTitle(*page.second);
    return title.empty() ? FileCaption(page.first) : title;
}

} // namespace

std::string DefaultMainFormText() {
    return kMainForm;
}
std::string DefaultLanguageText() {
    return kLanguage;
}

// Example: ("Guide", "index.htm") gives TITLE=Guide, CONTENTS=index.htm and the three switches,
// each line ending in CRLF; with no start page the CONTENTS line is left out.
std::string DefaultConfigText(const std::string& title, const std::string& start) {
    std::string text = "TITLE=" + title + "\r\n";
    if (!start.empty()) {
        text += "CONTENTS=" + start + "\r\n";
    }
    return text + "ENABLESELECT=1\r\nSHOWINDEX=1\r\nSHOWSEARCH=1\r\n";
}

std::string StartPage(const std::vector<TSourcePage>& pages) {
    // Ordered puts a top-level front page first, else the first top-level page by name, else the
    // first folder's front page or first page.
    const auto ordered = Ordered(pages);
    return ordered.empty() ? std::string() : ordered.front().first;
}

std::string DefaultTitle(const std::vector<TSourcePage>& pages) {
    const auto ordered = Ordered(pages);
    if (!ordered.empty()) {
        const std::string title = HtmlTitle(*ordered.front().second);
        if (!title.empty()) {
            return title;
        }
    }
    return "Help";
}

std::string DefaultTocText(const std::vector<TSourcePage>& pages) {
    std::string toc =
        "# Contents made by qvpack from the pages' titles and headings.\n"
        "# One node per line: caption | page | picture; indent a node under its parent.\n";
    // Holds the previous page's folder; a heading node is written each time it changes, and
    // Ordered keeps each folder's pages together, so that happens once per folder.
    std::string folder;
    for (const TSourcePage& page : Ordered(pages)) {
        const std::string pageFolder = FolderOfName(page.first);
        std::string indent;
        // Pages in any folder, nested or not, sit one level under their folder's heading;
        // top-level pages are not indented.
        if (!pageFolder.empty()) {
            if (pageFolder != folder) {
                // Appending ".x" gives FileCaption an extension to cut, so a folder name with a
                // dot of its own, such as "v1.2", keeps it; "docs/user_guide" reads "User guide".
                toc += EscapeField(FileCaption(pageFolder + ".x")) + " | | folder\n";
            }
            indent = "    ";
        }
        folder = pageFolder;
        const TPageScan scan = ScanPage(*page.second);
        // A page's sections: its second-level headings, or the first level when the page
        // has several of those; only those a link can reach (with an anchor).
        int sectionLevel = 2;
        // Example: a page with one h1 and three h2 takes the h2 headings as sections, while a page
        // with two h1 takes the h1 headings.
        if (std::count_if(scan.Headings.begin(), scan.Headings.end(),
                          [](const TPageHeading& h) { return h.Level == 1; }) > 1) {
            sectionLevel = 1;
        }
        std::vector<const TPageHeading*> sections;
        for (const auto& h : scan.Headings) {
            if (h.Level == sectionLevel && !h.Anchor.empty() && !h.Text.empty() &&
                h.Anchor.find('#') == std::string::npos) {
                sections.push_back(&h);
            }
        }
        // The third field is "book" for a page with sections and "text" for one without; its
        // sections follow, one indent deeper.
        toc += indent + EscapeField(Caption(page)) + " | " + EscapeField(page.first) + " | " +
               (sections.empty() ? "text" : "book") + "\n";
        for (const TPageHeading* h : sections) {
            toc += indent + "    " + EscapeField(h->Text) + " | " +
                   EscapeField(page.first + "#" + h->Anchor) + " | text\n";
        }
    }
    return toc;
}

} // namespace qv::pack
