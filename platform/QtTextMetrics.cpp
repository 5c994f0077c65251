/*
 * Measures text with Qt fonts. It builds QFonts from face specs, decides whether a face name
 * counts as installed and which installed family draws it, and makes font faces whose metrics are
 * read from Qt. Installed checks and resolved families are memoised per lowercased name. When no
 * GUI application runs, each query falls back to name tables and fixed metrics, since Qt's font
 * system needs one.
 */
#include "platform/FaceNames.h"
#include "platform/FontMatch.h"
#include "platform/QtBridge.h"
#include "platform/TextMetrics.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

QFont MakeQFont(const TFaceSpec& faceSpec) {
    // DrawFamily, when it is set, takes the place of Family for drawing.
    QFont font(QString::fromStdString(faceSpec.DrawFamily.empty() ? faceSpec.Family : faceSpec.DrawFamily));
    if (faceSpec.Stretch != 100)
        font.setStretch(faceSpec.Stretch);
    // The pixel size is clamped to at least 1.
    font.setPixelSize(std::max(1, faceSpec.PixelSize));
    font.setBold((faceSpec.Style & fsBold) != 0);
    font.setItalic((faceSpec.Style & fsItalic) != 0);
    font.setUnderline((faceSpec.Style & fsUnderline) != 0);
    font.setStrikeOut((faceSpec.Style & fsStrikeOut) != 0);
    // Advances are measured per character and summed, as the layout places them; kerning
    // pairs would make drawn text disagree with the measured widths.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferFullHinting);
    if (faceSpec.Pitch == TFontPitch::fpFixed)
        font.setFixedPitch(true);
    return font;
}

class TQtFontFace : public TFontFace {
public:
    TQtFontFace(TFaceSpec faceSpec, TTextMetric metric) : TFontFace(std::move(faceSpec), metric) {}

protected:
    int MeasureChar(char32_t codePoint) override {
        // Control characters below the space measure zero width.
        if (codePoint < 0x20)
            return 0;
        const QString text = QString::fromUcs4(&codePoint, 1);
        // Each character is rounded to whole pixels; lround rounds halves away from zero, so an
        // advance of 6.5 becomes 7.
        return static_cast<int>(std::lround(Qt().Metrics.horizontalAdvance(text)));
    }

public:
    int MeasureDirect(std::u16string_view text) override {
        const QString s = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
        // The whole run is measured at once and rounded once, unlike MeasureChar's rounding per
        // character.
        return static_cast<int>(std::lround(QFontMetricsF(Qt().Font).horizontalAdvance(s)));
    }
};

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return out;
}

bool Installed(const std::string& family) {
    return QFontDatabase::hasFamily(QString::fromStdString(family));
}

} // namespace

bool HaveGuiApplication() {
    // A plain QCoreApplication does not count, because qobject_cast yields null for it.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

void EnsureGuiApplication() {
    if (QCoreApplication::instance() != nullptr)
        return;
    // When no platform is chosen and there is neither an X nor a Wayland display, the offscreen
    // platform lets the application start without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // These are static because QGuiApplication keeps references to argc and argv for its whole
    // lifetime.
    static int argc = 1;
    static char name[] = "qv";
    static char* argv[] = {name, nullptr};
    // Lives until the process ends: destroying it among exit handlers is not safe.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

TQtFace::TQtFace(const TFaceSpec& faceSpec) : Font(MakeQFont(faceSpec)), Metrics(Font) {
    // All ones marks an unfilled slot, since 0 is itself a cached answer meaning the face lacks
    // the glyph.
    direct_.fill(0xFFFFFFFFu);
}

const QRawFont& TQtFace::Raw() {
    if (!raw_)
        raw_ = QRawFont::fromFont(Font);
    return *raw_;
}

quint32 TQtFace::Glyph(char32_t codePoint) {
    quint32* slot = nullptr;
    // Code points below 0x180 use the array and the rest use the map; both also cache a 0 result,
    // so each character is looked up once per face.
    if (codePoint < direct_.size()) {
        slot = &direct_[codePoint];
        if (*slot != 0xFFFFFFFFu)
            return *slot;
    } else {
        const auto found = others_.find(codePoint);
        if (found != others_.end())
            return found->second;
    }
    quint32 glyph = 0;
    const QRawFont& raw = Raw();
    if (raw.isValid()) {
        const QString text = QString::fromUcs4(&codePoint, 1);
        // There are two slots because a code point above the Basic Multilingual Plane becomes a
        // surrogate pair in the QString.
        quint32 glyphs[2] = {0, 0};
        int count = 2;
        if (raw.glyphIndexesForChars(text.constData(), static_cast<int>(text.size()), glyphs,
                                     &count) &&
            count >= 1)
            glyph = glyphs[0];
    }
    if (slot != nullptr)
        *slot = glyph;
    else
        others_.emplace(codePoint, glyph);
    return glyph;
}

TQtTextMetrics::TQtTextMetrics() = default;
TQtTextMetrics::~TQtTextMetrics() = default;

bool TQtTextMetrics::IsFontInstalled(std::string_view name) {
    // Without a GUI application, only the name table decides.
    if (!HaveGuiApplication())
        return KnownFaceName(name);
    if (name.empty())
        return false;
    // The memo is keyed by the lowercased name, so "Arial" and "ARIAL" share one entry.
    const std::string key = Lower(name);
    if (const auto found = installed_.find(key); found != installed_.end())
        return found->second;
    bool installed = false;
    // A face counts as served when it or a metric-compatible family is installed, as a
    // browser decides; a look-alike of other widths does not, so the page's next family is
    // tried. Symbol faces keep their stand-ins: their text is remapped to real characters.
    const bool asked = FontConfigAvailable() && !IsSymbolFace(name);
    if (asked) {
        const std::optional<std::string> match = MetricMatchFamily(name);
        installed = match && Installed(*match);
    } else if (KnownFaceName(name)) {
        for (const auto& family : StandInFamilies(name)) {
            if (Installed(family)) {
                installed = true;
                break;
            }
        }
    }
    // As a last resort, an installed family with exactly the name counts.
    if (!installed)
        installed = Installed(std::string(name));
    installed_.emplace(key, installed);
    return installed;
}

std::string TQtTextMetrics::ResolveFamily(std::string_view name, TFontPitch pitch) {
    if (!HaveGuiApplication())
        return FallbackFamily(name, pitch);
    std::string key = Lower(name);
    // The pitch is appended as a digit so that one name resolves separately for each pitch; for
    // example, "courier" with a pitch of enum value 1 gives the key "courier1".
    key += static_cast<char>('0' + static_cast<int>(pitch));
    const auto found = families_.find(key);
    if (found != families_.end())
        return found->second;

    std::string family;
    const std::string own(name);
    const std::optional<std::string> match =
        FontConfigAvailable() && !IsSymbolFace(name) ? MetricMatchFamily(name) : std::nullopt;
    if (!own.empty() && Installed(own)) {
        family = own;
    } else if (match && Installed(*match)) {
        family = *match;
    } else {
        std::vector<std::string> candidates = StandInFamilies(name);
        if (candidates.empty()) {
            if (pitch == TFontPitch::fpFixed)
                candidates = {"Liberation Mono", "DejaVu Sans Mono"};
            else
                candidates = {"Liberation Sans", "DejaVu Sans"};
        }
        for (const auto& candidate : candidates) {
            if (Installed(candidate)) {
                family = candidate;
                break;
            }
        }
        if (family.empty())
            family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdString();
    }
    // Unknown names are bounded only by what documents write; keep the memo from growing
    // without end on hostile input.
    if (families_.size() > 4096)
        families_.clear();
    families_.emplace(std::move(key), family);
    return family;
}

std::unique_ptr<TFontFace> TQtTextMetrics::MakeFace(const TFaceSpec& faceSpec, int height) {
    if (!HaveGuiApplication())
        return MakeFixedFace(faceSpec, height, 0.5);
    TFaceSpec realised = faceSpec;
    // A positive height is a cell height; other values keep the spec's pixel size.
    if (height > 0) {
        // A cell height: find the em size whose ascent plus descent makes that height.
        realised.PixelSize = height;
        const QFontMetricsF probe(MakeQFont(realised));
        const double cell = probe.ascent() + probe.descent();
        if (cell > 0)
            realised.PixelSize = std::max(1, static_cast<int>(std::lround(height * height / cell)));
    }
    const QFont font = MakeQFont(realised);
    const QFontMetrics fm(font);
    TTextMetric m;
    m.Ascent = fm.ascent();
    m.Descent = fm.descent();
    m.Height = m.Ascent + m.Descent;
    // Internal leading is the cell height beyond the em size and is never negative; for example,
    // Height 20 with PixelSize 17 gives 3.
    m.InternalLeading = std::max(0, m.Height - realised.PixelSize);
    m.ExternalLeading = std::max(0, fm.leading());
    m.AveCharWidth = fm.averageCharWidth();
    m.MaxCharWidth = fm.maxWidth();
    // Italic faces report an overhang of a tenth of the height in integer division, so a height of
    // 20 gives 2.
    m.Overhang = (faceSpec.Style & fsItalic) != 0 ? m.Height / 10 : 0;
    m.Charset = ReportedCharset(faceSpec.Charset);
    m.FixedPitch = QFontInfo(font).fixedPitch();
    return std::make_unique<TQtFontFace>(std::move(realised), m);
}

} // namespace qv

// fontconfig keeps caches it never frees; under the leak checker of sanitizer builds that
// would fail every program that measures text. The checker asks for this hook by name.
extern "C" const char* __lsan_default_suppressions() {
    // The suppression matches leaks whose frames lie in the fontconfig library.
    return "leak:libfontconfig\n";
}
