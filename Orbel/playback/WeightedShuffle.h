#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QRandomGenerator;

// A weighted random play order: every index gets the key u^(1/w), u uniform
// in [0, 1) and w its weight, and the indices are taken by decreasing key
// (weighted sampling without replacement, carried to a full permutation).
// Recently played tracks get a tiny weight and so tend to come last.
namespace WeightedShuffle {

// The weight of queue index `index` in a queue of `count` tracks. Playlists
// (`playlist` true) favour later tracks, everything else earlier ones; `age`
// is the number of plays since the track was last played, if it ever was.
double weight(int index, int count, bool playlist, std::optional<qint64> age);

// Whether a play source is a playlist for the weights above.
bool isPlaylistSource(const std::optional<QString> &source);

// `indices` sorted by decreasing key; equal keys (zeros included) keep the
// order they were given in.
QList<int> order(const QList<int> &indices, const std::function<double(int)> &weightOf,
                 QRandomGenerator &random);

// A uniform random permutation of `indices` (Fisher–Yates).
QList<int> uniform(QList<int> indices, QRandomGenerator &random);

// A uniform double in [0, 1) from 53 random bits.
double unitDouble(QRandomGenerator &random);

} // namespace WeightedShuffle
