#pragma once

// Shared with the widget: this file and NowPlaying.cpp use nothing but Qt.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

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
    // file ($XDG_CONFIG_HOME/<suite>/defaults.json); absent when there is none
    // or it does not read.
    static std::optional<NowPlaying> load();
    static QString storeFilePath();

    // The position `now` (seconds since 1970): moving on while playing, kept
    // within 0…duration.
    double livePosition(double now) const;

    friend bool operator==(const NowPlaying &, const NowPlaying &) = default;
};
