#pragma once
// An HTML Help project file (.hhp), as HTML Help Workshop, Sphinx (-b htmlhelp) and
// Doxygen write it: an INI-style text of sections.
//
//     [OPTIONS]                      key=value lines; the importer reads Title, Default
//     Title=Foo Manual               topic, Contents file, Index file, Language and
//     Default topic=index.html       Default Window
//     Contents file=foo.hhc
//     [WINDOWS]                      name="caption","toc.hhc","index.hhk","default.htm",
//     main="Foo","foo.hhc",...       "home.htm",jump1,text1,jump2,text2,properties,
//                                    nav width,buttons,[left,top,right,bottom],style,
//                                    ex style,show state,nav closed,pane,nav position,id
//     [FILES]                        one file name per line, relative to the project
//     index.html
//
// Section names and option keys compare case-insensitively; lines starting with ";" are
// comments; names use "\" or "/" between folders. Other sections ([ALIAS], [MAP],
// [INFOTYPES], [TEXT POPUPS], ...) are read past. Nothing here fails: a line that is not
// understood is left out.

#include <string>
#include <string_view>
#include <vector>

namespace qv::pack {

struct THelpWindow {
    std::string Name;
    std::string Caption;
    std::string Contents;
    std::string Index;
    std::string DefaultTopic;
    std::string Home;
    int NavWidth = -1; // pixels; -1 when not given
    int Width = -1;    // from the position [left,top,right,bottom]; -1 when not given
    int Height = -1;
    int ShowState = -1; // the Windows show command (3: maximized); -1 when not given
};

struct THelpProjectFile {
    std::string Name; // as written, "\" turned into "/"
    int Line = 0;
};

struct THelpProject {
    std::vector<std::pair<std::string, std::string>> Options; // key lower-cased
    std::vector<THelpWindow> Windows;
    std::vector<THelpProjectFile> Files;

    // The option's value, or empty.
    std::string Option(std::string_view key) const;
    // The window named by "Default Window", else the first one; nullptr without windows.
    const THelpWindow* MainWindow() const;
};

THelpProject ReadHelpProject(std::string_view text);

// The fields of one [WINDOWS] value, split at commas outside quotes and brackets, each
// trimmed and unquoted.
std::vector<std::string> SplitWindowFields(std::string_view value);

} // namespace qv::pack
