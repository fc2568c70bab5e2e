/*
 * Picks the app's colours for the light or dark appearance. One shared instance keeps the current
 * choice in m_dark, worked out from the app's theme setting and the system's preference, and
 * update() works it out again when either reports a change. Colours are stored as 0xRRGGBB
 * numbers, mostly in light and dark pairs; the maps and shades given to views are resolved against
 * m_dark at the moment of the call, so they must be read again after appearanceChanged.
 */
#include "design/Theme.h"

#include "appearance/SystemAppearance.h"
#include "core/Settings.h"

#include <QFontDatabase>
#include <QJSEngine>
#include <QQmlEngine>

namespace {
// Shade → (light, dark); in the dark appearance the scale runs the other way.
constexpr std::array<std::pair<int, Theme::Pair>, 11> palette{{
    {50, {0xFAFAFA, 0x09090B}},
    {100, {0xF4F4F5, 0x18181B}},
    {200, {0xE4E4E7, 0x27272A}},
    {300, {0xD4D4D8, 0x3F3F46}},
    {400, {0xA1A1AA, 0x71717A}},
    {500, {0x71717A, 0xA1A1AA}},
    {600, {0x52525B, 0xD4D4D8}},
    {700, {0x3F3F46, 0xE4E4E7}},
    {800, {0x27272A, 0xF4F4F5}},
    {900, {0x18181B, 0xF4F4F5}},
    {950, {0x09090B, 0xFAFAFA}},
}};

std::optional<MusicProvider> providerOf(const QString &id)
{
    return providerFromId(id);
}
} // namespace

Theme *Theme::instance()
{
    // Made on first use and never deleted, so pointers to it stay good until the process ends.
    static Theme *theme = new Theme;
    return theme;
}

Theme *Theme::create(QQmlEngine *, QJSEngine *)
{
    Theme *theme = instance();
    // Without this the QML engine would own the singleton and delete it on shutdown, while C++
    // code or another engine may still hold it.
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

Theme::Theme(QObject *parent)
    : QObject(parent)
{
    SystemAppearance &system = SystemAppearance::instance();
    connect(&system, &SystemAppearance::schemeChanged, this, &Theme::update);
    // Signal to signal: the system's and the app's motion switches are both passed on as the one
    // reduceMotionChanged.
    connect(&system, &SystemAppearance::reduceMotionChanged, this, &Theme::reduceMotionChanged);
    const Settings *settings = &Settings::standard();
    connect(settings, &Settings::themeChanged, this, &Theme::update);
    connect(settings, &Settings::reduceMotionChanged, this, &Theme::reduceMotionChanged);
    // Set directly rather than through update(), as nobody can be listening for a change yet.
    m_dark = resolveDark(settings->theme(), system.prefersDark());
}

bool Theme::resolveDark(const QString &themeSetting, bool systemPrefersDark)
{
    if (themeSetting == QLatin1String("dark"))
        return true;
    if (themeSetting == QLatin1String("light"))
        return false;
    // Any value other than "dark" or "light" follows the system.
    return systemPrefersDark;
}

void Theme::update()
{
    // Both sources are read afresh whichever one changed. With the setting on "dark", a system
    // switch gives the same answer and no signal goes out.
    const bool dark = resolveDark(Settings::standard().theme(), SystemAppearance::instance().prefersDark());
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit appearanceChanged();
}

void Theme::registerFonts()
{
    static const char *const weights[] = {"Light", "Regular", "Medium", "SemiBold", "Bold"};
    for (const char *weight : weights)
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Geist-%1.ttf").arg(QLatin1String(weight)));
}

QColor Theme::rgb(Rgb value)
{
    // 0x1DB954 gives red 29, green 185 and blue 84, fully opaque.
    return QColor::fromRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

std::optional<Theme::Pair> Theme::paletteShade(int shade)
{
    // Exact matches only: 450 gives nothing, not a mix of its neighbours.
    for (const auto &[key, pair] : palette) {
        if (key == shade)
            return pair;
    }
    return std::nullopt;
}

const std::array<int, 11> &Theme::shades()
{
    // Must be kept in step with the palette's keys by hand.
    static const std::array<int, 11> list{50, 100, 200, 300, 400, 500, 600, 700, 800, 900, 950};
    return list;
}

QColor Theme::zincShade(int shade) const
{
    const auto pair = paletteShade(shade);
    // Stops a debug build on a wrong shade; where asserts are compiled out, the caller gets an
    // invalid colour.
    Q_ASSERT_X(pair, "Theme::zinc", "not a shade of the palette");
    return pair ? resolve(*pair, m_dark) : QColor();
}

QVariantMap Theme::zincMap() const
{
    QVariantMap map;
    // The keys become text such as "50", as a QVariantMap needs.
    for (const auto &[key, pair] : palette)
        map.insert(QString::number(key), resolve(pair, m_dark));
    return map;
}

Theme::ProviderColors Theme::providerColors(MusicProvider provider)
{
    switch (provider) {
    case MusicProvider::spotify:
        return {{0xE6F9ED, 0x0F2A1A}, {0x108A3D, 0x4ADE80}, {0xA9E9C0, 0x1F5C36}};
    case MusicProvider::appleMusic:
        return {{0xFFF0F3, 0x33121A}, {0xFA233B, 0xFF7A8C}, {0xFFC1CC, 0x6B2232}};
    case MusicProvider::deezer:
        return {{0xF4EBFF, 0x24123A}, {0x7A2ED0, 0xC9A2FF}, {0xDCC4FF, 0x4B2A75}};
    }
    // Reached only by a value outside the cases above.
    return {};
}

QVariantMap Theme::providerColorsMap() const
{
    QVariantMap map;
    for (MusicProvider provider : allProviders()) {
        const ProviderColors colors = providerColors(provider);
        map.insert(providerId(provider), QVariantMap{{QStringLiteral("tint"), resolve(colors.tint, m_dark)},
                                                     {QStringLiteral("accent"), resolve(colors.accent, m_dark)},
                                                     {QStringLiteral("border"), resolve(colors.border, m_dark)}});
    }
    return map;
}

QColor Theme::brandColor(MusicProvider provider)
{
    // One fixed colour for both appearances, so m_dark plays no part.
    switch (provider) {
    case MusicProvider::spotify:
        return rgb(0x1DB954);
    case MusicProvider::appleMusic:
        return rgb(0xFA233B);
    case MusicProvider::deezer:
        return rgb(0xA238FF);
    }
    return {};
}

std::array<QColor, 2> Theme::providerGradient(std::optional<MusicProvider> provider)
{
    // No provider is a valid request here, with a gradient of its own.
    if (!provider)
        return {rgb(0xFB7185), rgb(0xFDBA74)};
    switch (*provider) {
    case MusicProvider::spotify:
        return {rgb(0x34D399), rgb(0x16A34A)};
    case MusicProvider::appleMusic:
        return {rgb(0xFB7185), rgb(0xEF4444)};
    case MusicProvider::deezer:
        return {rgb(0xA78BFA), rgb(0xD946EF)};
    }
    return {};
}

QColor Theme::brand(const QString &id) const
{
    const auto provider = providerOf(id);
    return provider ? brandColor(*provider) : QColor();
}

QVariantList Theme::gradient(const QString &id) const
{
    // When no provider is found for the id, this still gives two stops, where brand() gives an
    // invalid colour.
    const auto stops = providerGradient(providerOf(id));
    return {stops[0], stops[1]};
}

bool Theme::systemReduceMotion() const
{
    return SystemAppearance::instance().reduceMotion();
}

bool Theme::appReduceMotion() const
{
    return Settings::standard().reduceMotion();
}
