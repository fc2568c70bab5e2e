#pragma once

#include "core/Track.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// What the player keeps across restarts: the list, its play order and the
// place in it, the user queue and the position.
struct SavedPlayerState {
    QList<Track> queue;
    QList<int> order;
    int cursor = 0;
    std::optional<QString> source;
    QList<Track> userQueue;
    std::optional<Track> queued;
    double position = 0;
    bool shuffle = false;
    bool repeatOne = false;

    QJsonObject toJson() const;
    // Strict: a missing required key or a value of the wrong type throws
    // DecodeError; unknown keys are ignored.
    static SavedPlayerState fromJson(const QJsonObject &object);
    // The consistency checks a restored state must pass: a non-empty queue,
    // every order entry within the queue, the cursor within the order.
    bool isUsable() const;

    friend bool operator==(const SavedPlayerState &, const SavedPlayerState &) = default;
};

// The file "player.json". Reads on the calling thread; background writes go
// through one worker, one after the other, and a write always takes the
// newest snapshot handed over, so an older snapshot never replaces a newer
// one. Every write is atomic: the old file is only replaced by a whole new one.
class PlayerStateFile {
public:
    explicit PlayerStateFile(QString path);
    ~PlayerStateFile(); // waits for the pending write

    // $XDG_DATA_HOME/Pova/player.json; creates the folder (a failure is ignored).
    static QString defaultPath();
    // $XDG_DATA_HOME/Pova, not created; empty when the system names no data folder.
    static QString folder();

    const QString &path() const { return m_path; }
    // The saved state, or none when the file is missing, does not decode or
    // fails the checks.
    std::optional<SavedPlayerState> read() const;
    // Writes on the calling thread before returning; any background write
    // still pending is superseded. Answers whether the file was written.
    bool writeNow(const QByteArray &bytes);
    // Hands the bytes to the background writer and returns at once.
    void writeLater(QByteArray bytes);
    // Hands the state over; the writer encodes it off the calling thread
    // (the lists are shared copies, so this costs nothing here).
    void writeLater(SavedPlayerState state);
    // Blocks until the background writer is idle.
    void waitForWrites();
    // Writes that reached the disk so far (background writes that follow
    // each other closely are merged into one).
    int writeCount() const;
    // Snapshots handed over so far, now or for later.
    int snapshotCount() const { return m_snapshots; }

    static QByteArray encode(const SavedPlayerState &state);

private:
    void writeLater(std::function<QByteArray()> snapshot);

    struct Shared;
    QString m_path;
    std::shared_ptr<Shared> m_shared;
    int m_snapshots = 0;
};
