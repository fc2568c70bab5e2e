#pragma once

#include <QColor>
#include <QObject>

#include <utility>
#include <QQuickImageProvider>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The system symbol names the views ask for, drawn from lucide's icons and tinted. Views write
// `SymbolIcons.url("play.fill", color)`; using the singleton installs the "icon" image provider
// on the engine first, so every engine (the app's, a test's, the gallery's) can draw them.
class SymbolIcons : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static SymbolIcons *create(QQmlEngine *engine, QJSEngine *);
    // Installs the provider on `engine` unless it has one already.
    static void install(QQmlEngine *engine);

    // The lucide file name standing for a symbol, empty when the symbol is unknown.
    static QString lucideName(const QString &symbol);
    // The SVG text of a symbol in one colour; filled symbols ("….fill") are filled as well.
    static QByteArray tintedSvg(const QString &symbol, const QColor &color);
    // A glyph on a filled container ("arrow.down.circle.fill", "exclamationmark.triangle.fill"):
    // the container alone, filled, and the glyph alone, to be cut out of it. Empty for others.
    static std::pair<QByteArray, QByteArray> containerAndGlyph(const QString &symbol, const QColor &color);

    // "image://icon/<symbol>?color=<aarrggbb>"
    Q_INVOKABLE QUrl url(const QString &symbol, const QColor &color) const;
    Q_INVOKABLE bool has(const QString &symbol) const { return !lucideName(symbol).isEmpty(); }

private:
    explicit SymbolIcons(QObject *parent = nullptr) : QObject(parent) {}
};

class SymbolIconProvider : public QQuickImageProvider
{
public:
    SymbolIconProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
