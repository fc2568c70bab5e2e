#include "playback/NowPlaying.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

std::optional<QJsonObject> NowPlaying::toJson() const
{
    if (!std::isfinite(duration) || !std::isfinite(position) || !std::isfinite(at))
        return std::nullopt;
    QJsonObject object{
        {QStringLiteral("title"), title},
        {QStringLiteral("artist"), artist},
        {QStringLiteral("duration"), duration},
        {QStringLiteral("position"), position},
        {QStringLiteral("at"), at},
        {QStringLiteral("playing"), playing},
        {QStringLiteral("shuffle"), shuffle},
        {QStringLiteral("repeatOne"), repeatOne},
        {QStringLiteral("vinyl"), vinyl},
    };
    // No cover: the key is left out, never null.
    if (cover)
        object.insert(QStringLiteral("cover"), *cover);
    return object;
}

std::optional<NowPlaying> NowPlaying::fromJson(const QJsonObject &object)
{
    const auto text = [&object](const char *name) -> std::optional<QString> {
        const QJsonValue value = object.value(QLatin1String(name));
        if (!value.isString())
            return std::nullopt;
        return value.toString();
    };
    const auto number = [&object](const char *name) -> std::optional<double> {
        const QJsonValue value = object.value(QLatin1String(name));
        if (!value.isDouble())
            return std::nullopt;
        return value.toDouble();
    };
    const auto flag = [&object](const char *name) -> std::optional<bool> {
        const QJsonValue value = object.value(QLatin1String(name));
        if (!value.isBool())
            return std::nullopt;
        return value.toBool();
    };
    const auto title = text("title");
    const auto artist = text("artist");
    const auto duration = number("duration");
    const auto position = number("position");
    const auto at = number("at");
    const auto playing = flag("playing");
    const auto shuffle = flag("shuffle");
    const auto repeatOne = flag("repeatOne");
    const auto vinyl = text("vinyl");
    if (!title || !artist || !duration || !position || !at || !playing || !shuffle || !repeatOne || !vinyl)
        return std::nullopt;
    NowPlaying snapshot{*title, *artist, std::nullopt, *duration, *position, *at,
                        *playing, *shuffle, *repeatOne, *vinyl};
    const QJsonValue cover = object.value(QStringLiteral("cover"));
    if (cover.isString())
        snapshot.cover = cover.toString();
    else if (!cover.isUndefined() && !cover.isNull())
        return std::nullopt;
    return snapshot;
}

std::optional<QString> NowPlaying::encodeText(const std::optional<NowPlaying> &snapshot)
{
    if (!snapshot)
        return std::nullopt;
    const auto object = snapshot->toJson();
    if (!object)
        return std::nullopt;
    return QString::fromUtf8(QJsonDocument(*object).toJson(QJsonDocument::Compact));
}

std::optional<NowPlaying> NowPlaying::decodeText(const QString &text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return fromJson(document.object());
}

QString NowPlaying::storeFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/'
        + QLatin1String(suite) + QStringLiteral("/defaults.json");
}

std::optional<NowPlaying> NowPlaying::load()
{
    QFile file(storeFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonValue value = document.object().value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return decodeText(value.toString());
}

double NowPlaying::livePosition(double now) const
{
    if (!playing)
        return position;
    return std::clamp(position + (now - at), 0.0, std::max(0.0, duration));
}
