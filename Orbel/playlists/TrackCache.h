#pragma once

#include "core/Track.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <optional>

// The on-disk copies of playlist and album track lists: one compact JSON array of tracks per key,
// named after the percent-encoded key, in "Pova/tracks" under the user's cache folder.
//
// Writes go to one background writer, in the order they were asked for, each replacing its file
// whole; `readLater` reads there too, after them. `read` happens on the caller's thread.
namespace TrackCache {

// "<cache folder>/Pova/tracks", worked out once per process.
QString defaultFolder();

// The file name of a key: every character but Unicode letters, marks and decimal digits becomes
// "%XX" per UTF-8 byte, then ".json". None when the key is not valid text (a lone surrogate) or
// the name would be longer than a file name may be (255 bytes): such a key is simply not cached.
std::optional<QString> fileName(const QString &key);

// The file of a key inside `folder`; none when the key has no file name.
std::optional<QString> filePath(const QString &folder, const QString &key);

// The tracks a file holds; none when it is missing, unreadable or does not decode whole.
std::optional<QList<Track>> read(const QString &path);

// `read` on the background writer, after the writes and removals queued before it: a list that
// may be large is never decoded on the window's thread, and never found older than a write
// already asked for.
QFuture<std::optional<QList<Track>>> readLater(const QString &path);

// Queues the write of `tracks` to `path` (creating `folder` first). Failures leave the earlier
// file as it was, without a trace.
void write(const QString &folder, const QString &path, QList<Track> tracks);

// Queues the removal of a file, after the writes queued before it.
void remove(const QString &path);

// Blocks until every queued write and removal has run (tests, and the end of the run).
void waitForWrites();

} // namespace TrackCache
