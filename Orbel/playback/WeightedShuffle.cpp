/*
 * Computes track weights and turns them into a random order, or shuffles evenly without weights.
 * The caller supplies the generator, so the same generator state and input give the same order.
 */
#include "playback/WeightedShuffle.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <vector>

namespace WeightedShuffle {

double weight(int index, int count, bool playlist, std::optional<qint64> age)
{
    double base = 2.0;
    // For five tracks a playlist gives 1, 1.25, 1.5, 1.75, 2, and other sources the reverse.
    if (count >= 2) {
        const double span = double(count - 1);
        base = playlist ? 1.0 + double(index) / span : 1.0 + double(count - 1 - index) / span;
    }
    if (!age)
        return base;
    // A track played count - 1 or more plays ago counts as not recent.
    const double share = std::min((double(*age) + 1.0) / double(std::max(count, 1)), 1.0);
    // In a queue of 10, age 0 gives 0.1^4 = 0.0001 and age 4 gives 0.0625. The floor keeps the
    // weight above zero, since order divides by it.
    const double recency = std::max(std::pow(share, 4.0), 1e-9);
    return base * recency;
}

bool isPlaylistSource(const std::optional<QString> &source)
{
    return source && source->contains(QLatin1String(":playlist"));
}

double unitDouble(QRandomGenerator &random)
{
    return double(random.generate64() >> 11) * (1.0 / 9007199254740992.0);
}

QList<int> order(const QList<int> &indices, const std::function<double(int)> &weightOf,
                 QRandomGenerator &random)
{
    struct Keyed {
        double key;
        int index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(indices.size()));
    for (const int index : indices) {
        const double u = unitDouble(random);
        // With u = 0.5, weight 2 gives about 0.71 and weight 1 gives 0.5, while 0.0001 underflows
        // to zero.
        keyed.push_back({std::pow(u, 1.0 / weightOf(index)), index});
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed &a, const Keyed &b) { return a.key > b.key; });
    QList<int> result;
    result.reserve(qsizetype(keyed.size()));
    for (const Keyed &item : keyed)
        result.append(item.index);
    return result;
}

QList<int> uniform(QList<int> indices, QRandomGenerator &random)
{
    for (qsizetype i = indices.size() - 1; i > 0; --i) {
        // The bound includes i itself, so an element may stay in place.
        const qsizetype j = qsizetype(random.bounded(quint64(i + 1)));
        std::swap(indices[i], indices[j]);
    }
    return indices;
}

} // namespace WeightedShuffle
