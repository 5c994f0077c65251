// Arbitrary bytes as an HTML Help project (.hhp), contents file (.hhc) and index file
// (.hhk), through what qvpack import makes of them. The contents and keywords written for
// any input must compile as build compiles them, and no topic name may leave the folder.

#include "tools/qvpack/CommandError.h"
#include "tools/qvpack/KeywordsText.h"
#include "tools/qvpack/TocText.h"
#include "tools/qvpack/import/HelpProject.h"
#include "tools/qvpack/import/ImportFolder.h"
#include "tools/qvpack/import/ImportSettings.h"
#include "tools/qvpack/import/Sitemap.h"
#include "tools/qvpack/import/SitemapConvert.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// As the importer resolves a Local, without a folder: only safe names and addresses pass.
std::string Resolve(const std::string& local) {
    if (qv::pack::IsExternalAddress(local)) {
        return local;
    }
    const std::size_t hash = local.find('#');
    const auto name = qv::pack::SafeRelativeName(local.substr(0, hash));
    if (!name) {
        return {};
    }
    if (name->front() == '/' || *name == ".." || name->starts_with("../") ||
        name->find("/../") != std::string::npos || name->ends_with("/..")) {
        std::abort();
    }
    return *name + (hash == std::string::npos ? "" : local.substr(hash));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const qv::pack::THelpProject project = qv::pack::ReadHelpProject(bytes);
    (void)project.MainWindow();
    qv::pack::TImportSettings settings;
    settings.Title = project.Option("Title");
    settings.Lcid = qv::pack::ParseLcid(project.Option("Language"));
    if (const auto* w = project.MainWindow()) {
        settings.WindowWidth = w->Width;
        settings.WindowHeight = w->Height;
        settings.NavWidth = w->NavWidth;
    }
    (void)qv::pack::ImportConfigText(settings);
    (void)qv::pack::ImportMainFormText(settings);

    static const int kCodePages[] = {0, 65001, 1251, 932};
    const int codePage = kCodePages[size > 0 ? data[0] & 3 : 0];
    const qv::pack::TSitemap map = qv::pack::ReadSitemap(bytes, codePage);
    for (const auto& e : map.Entries) {
        if (e.Depth < 0 || e.Depth > qv::pack::kMaxSitemapDepth) {
            std::abort();
        }
    }
    qv::pack::TConvertReport report;
    try {
        qv::pack::CompileTocText(qv::pack::SitemapToTocText(map, Resolve, report), "toc.txt");
        qv::pack::CompileKeywordsText(qv::pack::SitemapToKeywordsText(map, Resolve, report),
                                      "keywords.txt");
    } catch (const qv::pack::CommandError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        std::abort(); // what the importer writes must build
    }
    return 0;
}
