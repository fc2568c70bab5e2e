/*
 * Keeps each placement's settings in one JSON object that maps placement names to objects of
 * string values. Nothing is cached: every getter reads the file again through value(), and every
 * setter goes through setValue(), which reads the whole file, changes one key and writes it all
 * back.
 */
#include "WidgetPlacements.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

QJsonObject readObject(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A missing file, broken JSON or a top-level array all come out as an empty object.
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

WidgetPlacements::WidgetPlacements(QString filePath) : m_path(std::move(filePath))
{
}

QString WidgetPlacements::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Orbel/widget-host.json");
}

QString WidgetPlacements::value(const QString &placement, const QString &key) const
{
    // An absent placement, an absent key and a non-string value all end as an empty string, since
    // Qt's JSON conversions return defaults instead of failing.
    return readObject(m_path).value(placement).toObject().value(key).toString();
}

WidgetStyle WidgetPlacements::style(const QString &placement) const
{
    WidgetStyle style;
    if (const auto background = WidgetBackgrounds::fromRawValue(value(placement, QStringLiteral("background"))))
        style.background = *background;
    return style;
}

WidgetFamily WidgetPlacements::family(const QString &placement) const
{
    return NowPlayingWidget::familyFromName(value(placement, QStringLiteral("family"))).value_or(WidgetFamily::small);
}

bool WidgetPlacements::setStyle(const QString &placement, const WidgetStyle &style)
{
    return setValue(placement, QStringLiteral("background"), WidgetBackgrounds::rawValue(style.background));
}

bool WidgetPlacements::setFamily(const QString &placement, WidgetFamily family)
{
    return setValue(placement, QStringLiteral("family"), NowPlayingWidget::familyName(family));
}

bool WidgetPlacements::setValue(const QString &placement, const QString &key, const QString &value)
{
    QJsonObject all = readObject(m_path);
    // This is a copy, so it must be inserted back into `all`; starting from the stored object
    // keeps the placement's other key.
    QJsonObject one = all.value(placement).toObject();
    one.insert(key, value);
    all.insert(placement, one);
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Set before commit() so that the file is already owner-only when it takes its final name.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(all).toJson());
    // Also reports an earlier failed write, in which case the old file stays.
    return file.commit();
}
