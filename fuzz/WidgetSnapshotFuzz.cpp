// libFuzzer target for the widget's reading of the now-playing snapshot the application publishes
// (another process's file, so outside data to the widget): whatever the bytes, reading must not
// crash, a snapshot that reads must settle after one write and read, and the timeline built from
// it must hold 0 to 600 further entries, however far its times are from now.
#include "playback/NowPlaying.h"
#include "Provider.h"
#include "Record.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void check(const std::optional<NowPlaying> &state)
{
    if (!state)
        return;
    // A written snapshot reads back as itself once its texts have been through UTF-8.
    const std::optional<QString> once = NowPlaying::encodeText(state);
    require(once.has_value());
    const std::optional<NowPlaying> reread = NowPlaying::decodeText(*once);
    require(reread.has_value());
    require(NowPlaying::decodeText(*NowPlaying::encodeText(reread)) == reread);

    for (const double now : {0.0, state->at, state->at + state->duration, -1e300, 1e300,
                             std::numeric_limits<double>::quiet_NaN()}) {
        for (const bool forTimeline : {false, true}) {
            const int further = Provider::furtherEntries(state, now, forTimeline);
            require(further >= 0 && further <= 600);
            require(forTimeline && state->playing ? further >= 1 : further == 0);
        }
    }
    (void)Record::forStyle(state->vinyl);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    // The bytes as the stored value itself, and as the store's file that holds it.
    check(NowPlaying::decodeText(QString::fromUtf8(bytes)));
    const QJsonValue stored = QJsonDocument::fromJson(bytes).object().value(QLatin1String(NowPlaying::key));
    if (stored.isString())
        check(NowPlaying::decodeText(stored.toString()));
    return 0;
}
