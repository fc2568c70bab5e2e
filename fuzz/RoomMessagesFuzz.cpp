// libFuzzer target for the listening room's page protocol, both ways. From the page: whatever text
// a message carries, deciding what it asks must not crash, and a "play:" source is accepted only in
// its one shape. To the page: whatever the library's names and addresses hold, the state pushed
// into the page's script must reach its JSON.parse as the very JSON the state wrote (one stray
// quote or backslash would end the script's string early and run the rest as code).
#include "nowplaying/ListeningRoomModel.h"
#include "nowplaying/RoomState.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// The text a single-quoted script literal stands for: a backslash takes the next character as it
// is (the only escapes the writer uses). None when the literal ends early or breaks its line.
std::optional<QString> unquote(QStringView literal)
{
    QString text;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        const QChar c = literal[i];
        if (c == u'\'' || c == u'\n' || c == u'\r')
            return std::nullopt;
        if (c == u'\\') {
            if (++i == literal.size())
                return std::nullopt;
        }
        text.append(literal[i]);
    }
    return text;
}

void checkMessage(const QString &message)
{
    static const QString playPrefix = QStringLiteral("play:");
    if (!message.startsWith(playPrefix))
        return;
    const QString source = message.mid(playPrefix.size());
    if (!ListeningRoomModel::isPlayableSource(source))
        return;
    const QStringList parts = source.split(QLatin1Char(':'));
    require(parts.size() >= 3);
    require(parts[1] == QLatin1String("album") || parts[1] == QLatin1String("playlist"));
    require(!source.mid(parts[0].size() + parts[1].size() + 2).isEmpty());
}

void checkPush(const QByteArray &bytes)
{
    // The fields come from the input's lines; the progress from its first eight bytes, so NaN and
    // infinities come up too.
    const QStringList fields = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    const auto field = [&](int i) { return fields.value(i % fields.size()); };
    RoomState state;
    if (bytes.size() >= qsizetype(sizeof(double)))
        std::memcpy(&state.progress, bytes.constData(), sizeof(double));
    state.playing = bytes.size() % 2;
    state.disabled = bytes.size() % 3 == 0;
    state.vinyl = field(1);
    if (fields.size() > 2)
        state.cover = field(2);
    for (int i = 3; i + 2 < fields.size() && state.shelf.albums.size() < 4; i += 3) {
        RoomShelfItem item{field(i), field(i + 1), field(i + 2), std::nullopt};
        if (i % 2)
            item.artworkUrl = field(i + 2);
        (i % 2 ? state.shelf.albums : state.shelf.playlists).append(item);
    }

    const std::optional<QByteArray> json = state.toJson();
    require(json.has_value() == std::isfinite(state.progress));
    if (!json)
        return;
    const QJsonDocument written = QJsonDocument::fromJson(*json);
    require(written.isObject());
    require(written.object().value(QStringLiteral("vinyl")).toString()
            == QString::fromUtf8(state.vinyl.toUtf8()));

    const QString script = RoomState::updateScript(*json);
    static const QString head = QStringLiteral("window.povaRoom && window.povaRoom.update(JSON.parse('");
    static const QString tail = QStringLiteral("'))");
    require(script.startsWith(head) && script.endsWith(tail));
    const auto parsed = unquote(QStringView(script).mid(head.size(), script.size() - head.size() - tail.size()));
    require(parsed.has_value());
    require(*parsed == QString::fromUtf8(*json));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    checkMessage(QString::fromUtf8(bytes));
    checkPush(bytes);
    return 0;
}
