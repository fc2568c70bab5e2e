#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

// What the desktop's media controls show of the application's player.
struct MprisTrack {
    QString id;
    QString title;
    QString artist;
    QString album;
    double length = 0; // seconds
    QUrl artUrl;       // empty: no cover to show

    friend bool operator==(const MprisTrack &, const MprisTrack &) = default;
};

// The player side of the media controls: what they show and the commands
// they send. Commands arrive on the GUI thread after the D-Bus call has been
// answered, never inside it.
class MprisSource : public QObject
{
    Q_OBJECT
public:
    enum class Status { playing, paused, stopped };

    explicit MprisSource(QObject *parent = nullptr) : QObject(parent) {}

    virtual Status status() const = 0;
    // Absent when nothing is shown.
    virtual std::optional<MprisTrack> track() const = 0;
    virtual double position() const = 0; // seconds
    // Whether play, pause, next and previous act: there is a track, shown or not.
    virtual bool hasTrack() const = 0;
    virtual double volume() const = 0; // 0 to 1

    virtual void playPause() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Pauses and goes back to the start of the track.
    virtual void stop() = 0;
    virtual void next() = 0;
    virtual void previous() = 0;
    virtual void setPosition(double seconds) = 0;
    // Moves by `seconds` (back when negative) within the shown track; past its end, to the next.
    virtual void seekBy(double seconds) = 0;
    virtual void setVolume(double volume) = 0;

signals:
    // Something the controls show changed: the status, the track, whether there is one, the volume.
    void changed();
    // The position jumped (a seek), rather than moving on with playback.
    void seeked(double seconds);
};
