#pragma once

#include "core/Catalog.h"
#include "core/MusicProvider.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

// One search text asked of every service at once, the answers merged.
namespace AllServicesSearch {

// One service's search (the backend's by default); it may throw.
using Search = std::function<QCoro::Task<CatalogResults>(QString query, std::optional<MusicProvider> provider)>;

// Asks every service of `services` at the same time and answers, in the order of `services`, the
// first answer that came back naming each service. A service whose request fails, or whose
// answer names no service of the list, is left out; the whole search never throws.
QCoro::Task<QList<CatalogResults>> run(QString query, QList<MusicProvider> services, Search search = {});

// `finished` (answers in the order they came back) put in the order of `services`: per service,
// the first answer whose provider it is; services without one are skipped.
QList<CatalogResults> inServiceOrder(const QList<CatalogResults> &finished, const QList<MusicProvider> &services);

// The lists taking turns: element 0 of each list that has one, in the lists' order, then element
// 1, and so on until the longest list is used up.
template<class T>
QList<T> interleave(const QList<QList<T>> &lists)
{
    qsizetype longest = 0;
    qsizetype total = 0;
    for (const QList<T> &list : lists) {
        longest = std::max(longest, list.size());
        total += list.size();
    }
    QList<T> merged;
    merged.reserve(total);
    for (qsizetype i = 0; i < longest; ++i) {
        for (const QList<T> &list : lists) {
            if (i < list.size())
                merged.append(list.at(i));
        }
    }
    return merged;
}

} // namespace AllServicesSearch
