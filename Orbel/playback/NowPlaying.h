#pragma once

// Shared with the widget: this file and NowPlaying.cpp use nothing but Qt.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// The process that stored a snapshot, so that a reader can tell whether it still runs: a snapshot
// that says "playing" from an application that crashed or was killed must not turn for ever.
// A process is the pid in one boot with its start time (clock ticks after boot, from
// /proc/<pid>/stat), so a pid used again by another program does not pass for the writer.
struct NowPlayingWriter {
    QString boot;         // /proc/sys/kernel/random/boot_id
    qint64 pid = 0;
    qint64 started = 0;   // clock ticks after boot

    // This process; none where /proc cannot say.
    static std::optional<NowPlayingWriter> self();
    // Whether that process still runs (a zombie does not). Without /proc it cannot be told, and
    // the answer is yes.
    bool isRunning() const;

    QJsonObject toJson() const;
    // None when a field is missing or not of its type.
    static std::optional<NowPlayingWriter> fromJson(const QJsonValue &value);

    friend bool operator==(const NowPlayingWriter &, const NowPlayingWriter &) = default;
};

// What the widget shows: the player's state at one moment, stored as JSON text
// under "nowPlaying" in the app-group store of suite `NowPlaying::suite`.
// No stored value means that nothing plays.
struct NowPlaying {
    QString title;
    QString artist;
    std::optional<QString> cover; // the cover URL text, as the track holds it
    double duration = 0;          // seconds
    double position = 0;          // seconds, at `at`
    double at = 0;                // seconds since 1970-01-01 00:00 UTC
    bool playing = false;
    bool shuffle = false;
    bool repeatOne = false;
    QString vinyl;
    // Written under the extra key "writer"; readers that do not know it ignore it, and one that
    // does not read is ignored too.
    std::optional<NowPlayingWriter> writer;

    static constexpr const char *suite = "K4QZ7N2VXR.com.drumvex.ganto";
    static constexpr const char *key = "nowPlaying";

    // Absent when a number is not finite.
    std::optional<QJsonObject> toJson() const;
    // Every key but "cover" is required with its JSON type; "cover" may be
    // missing or null. Absent when the object does not read.
    static std::optional<NowPlaying> fromJson(const QJsonObject &object);

    // The text stored in the app-group store: compact JSON, or absent (which
    // removes the key) for no snapshot or one that does not encode.
    static std::optional<QString> encodeText(const std::optional<NowPlaying> &snapshot);
    // A stored value that is not a JSON object text reads as nothing.
    static std::optional<NowPlaying> decodeText(const QString &text);

    // The snapshot stored by the application, read from the app-group store's
    // file ($XDG_CONFIG_HOME/<suite>/defaults.json); absent when there is none,
    // it does not read, or the file is not a plain file of at most
    // `maxStoreBytes` (the store holds one short snapshot).
    static std::optional<NowPlaying> load();
    static constexpr qint64 maxStoreBytes = 1024 * 1024;
    static QString storeFilePath();

    // The position `now` (seconds since 1970): moving on while playing, kept
    // within 0…duration.
    double livePosition(double now) const;

    friend bool operator==(const NowPlaying &, const NowPlaying &) = default;
};
