#pragma once

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

#include "core/MusicProvider.h"

class QQmlEngine;
class QJSEngine;

// The colour tokens and the typeface. Dynamic colours hold a light and a dark value; `dark`
// says which one every token currently resolves to, so a change of appearance redraws what is on
// screen without rebuilding anything. `dark` follows the "theme" setting ("dark", "light", or
// anything else for the desktop's own scheme).
//
// Reduced motion has two sources, both offered here: the desktop's setting and the app's own
// "reduceMotion" setting.
class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool dark READ dark NOTIFY appearanceChanged)
    Q_PROPERTY(QVariantMap zinc READ zincMap NOTIFY appearanceChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY appearanceChanged)
    Q_PROPERTY(QColor canvas READ canvas NOTIFY appearanceChanged)
    Q_PROPERTY(QColor zinc200 READ zinc200 NOTIFY appearanceChanged)
    Q_PROPERTY(QColor zinc900 READ zinc900 NOTIFY appearanceChanged)
    Q_PROPERTY(QColor zinc500 READ zinc500 NOTIFY appearanceChanged)
    Q_PROPERTY(QColor zinc400 READ zinc400 NOTIFY appearanceChanged)
    Q_PROPERTY(QColor dangerSurface READ dangerSurface NOTIFY appearanceChanged)
    Q_PROPERTY(QColor dangerBorder READ dangerBorder NOTIFY appearanceChanged)
    Q_PROPERTY(QColor red READ red CONSTANT)
    Q_PROPERTY(QColor nearBlack READ nearBlack CONSTANT)
    Q_PROPERTY(QColor white READ white CONSTANT)
    // {"spotify": {tint, accent, border}, "apple_music": …, "deezer": …}
    Q_PROPERTY(QVariantMap providerColors READ providerColorsMap NOTIFY appearanceChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(bool systemReduceMotion READ systemReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool appReduceMotion READ appReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)

public:
    using Rgb = quint32;   // 0xRRGGBB
    struct Pair
    {
        Rgb light;
        Rgb dark;
    };
    struct ProviderColors
    {
        Pair tint, accent, border;
    };

    static Theme *instance();
    static Theme *create(QQmlEngine *, QJSEngine *);

    // Registers every Geist weight the views use (light to bold) for this process. A missing file
    // is passed over: text then falls back to the platform's font.
    static void registerFonts();

    static QColor rgb(Rgb value);
    static QColor resolve(const Pair &pair, bool dark) { return rgb(dark ? pair.dark : pair.light); }
    // The neutral scale; only the shades 50, 100, 200, …, 900, 950 exist.
    static std::optional<Pair> paletteShade(int shade);
    static const std::array<int, 11> &shades();
    static ProviderColors providerColors(MusicProvider provider);
    static QColor brandColor(MusicProvider provider);
    static std::array<QColor, 2> providerGradient(std::optional<MusicProvider> provider);

    bool dark() const { return m_dark; }
    Q_INVOKABLE QColor zincShade(int shade) const;
    QVariantMap zincMap() const;
    QColor surface() const { return resolve({0xFFFFFF, 0x0C0C0E}, m_dark); }
    QColor canvas() const { return resolve({0xF6F6F7, 0x141416}, m_dark); }
    QColor zinc200() const { return zincShade(200); }
    QColor zinc900() const { return zincShade(900); }
    QColor zinc500() const { return zincShade(500); }
    QColor zinc400() const { return zincShade(400); }
    QColor dangerSurface() const { return resolve({0xFEF2F2, 0x2A1215}, m_dark); }
    QColor dangerBorder() const { return resolve({0xFECACA, 0x7F1D1D}, m_dark); }
    QColor red() const { return rgb(0xDC2626); }
    QColor nearBlack() const { return rgb(0x18181B); }
    QColor white() const { return QColor(Qt::white); }
    QVariantMap providerColorsMap() const;
    QString fontFamily() const { return QStringLiteral("Geist"); }

    // By wire value ("spotify", "apple_music", "deezer"); anything else is "no service".
    Q_INVOKABLE QColor brand(const QString &providerId) const;
    Q_INVOKABLE QVariantList gradient(const QString &providerId) const;

    bool systemReduceMotion() const;
    bool appReduceMotion() const;
    bool reduceMotion() const { return systemReduceMotion() || appReduceMotion(); }

    // The appearance a "theme" value asks for, given the desktop's preference.
    static bool resolveDark(const QString &themeSetting, bool systemPrefersDark);

signals:
    void appearanceChanged();
    void reduceMotionChanged();

private:
    explicit Theme(QObject *parent = nullptr);
    void update();

    bool m_dark = false;
};
