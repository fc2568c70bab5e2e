#pragma once

#include "common/BuildPaths.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTest>

// Where screenshots for people to look at go: <build>/artifacts/screenshots/ (not committed).
inline QString screenshotFolder()
{
    const QString dir = BuildPaths::buildDir() + QStringLiteral("/artifacts/screenshots");
    QDir().mkpath(dir);
    return dir;
}

// <screenshot folder>/<name>-<scheme>-<language>.png
inline QString screenshotFile(const QString &name, const QString &scheme, const QString &language)
{
    return screenshotFolder() + QStringLiteral("/%1-%2-%3.png").arg(name, scheme, language);
}

// The environment of an app run for screenshots: the appearance `scheme`, motion reduced so that
// nothing is caught halfway.
inline QStringList screenshotEnvironment(const QString &scheme)
{
    return {QStringLiteral("ORBEL_COLOR_SCHEME=") + scheme, QStringLiteral("ORBEL_REDUCE_MOTION=1")};
}

// The rows "light fr" … "dark en" of a screenshot test, with the columns "scheme" and "language".
inline void addSchemeAndLanguageRows()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("language");
    for (const QString scheme : {"light", "dark"}) {
        for (const QString language : {"fr", "en"})
            QTest::addRow("%s %s", qPrintable(scheme), qPrintable(language)) << scheme << language;
    }
}

// Empty when the pixel at `point` is the window canvas of the appearance `scheme` ("light" or
// "dark"), within a few levels; otherwise the colour found, to show in the failure.
inline QString notCanvas(const QImage &image, QPoint point, const QString &scheme)
{
    const QColor found = image.pixelColor(point);
    const QColor canvas(scheme == QLatin1String("dark") ? "#141416" : "#f6f6f7");
    const bool close = std::abs(found.red() - canvas.red()) <= 4 && std::abs(found.green() - canvas.green()) <= 4
        && std::abs(found.blue() - canvas.blue()) <= 4;
    return close ? QString() : found.name();
}
