#include "pages/AllServicesSearch.h"

#include "core/API.h"

#include <memory>

namespace AllServicesSearch {

namespace {

struct Finished
{
    std::optional<CatalogResults> answer;
    int order = -1;   // place among the answers that came back
};

// One service's request; it notes when it came back, so duplicates can keep the earliest.
QCoro::Task<Finished> ask(Search search, QString query, MusicProvider provider, std::shared_ptr<int> arrivals)
{
    Finished finished;
    try {
        finished.answer = co_await search(query, provider);
        finished.order = (*arrivals)++;
    } catch (...) {
        // A service that fails is simply left out.
    }
    co_return finished;
}

} // namespace

QList<CatalogResults> inServiceOrder(const QList<CatalogResults> &finished, const QList<MusicProvider> &services)
{
    QList<CatalogResults> ordered;
    for (const MusicProvider provider : services) {
        for (const CatalogResults &answer : finished) {
            if (answer.provider == provider) {
                ordered.append(answer);
                break;
            }
        }
    }
    return ordered;
}

QCoro::Task<QList<CatalogResults>> run(QString query, QList<MusicProvider> services, Search search)
{
    if (!search)
        search = [](QString q, std::optional<MusicProvider> p) { return API::search(std::move(q), p); };
    auto arrivals = std::make_shared<int>(0);
    // Every request starts here, before the first is awaited: they run side by side, and waiting
    // for them in turn costs no more than waiting for the slowest.
    std::vector<QCoro::Task<Finished>> asked;
    asked.reserve(services.size());
    for (const MusicProvider provider : std::as_const(services))
        asked.push_back(ask(search, query, provider, arrivals));

    std::vector<Finished> finished;
    finished.reserve(asked.size());
    for (QCoro::Task<Finished> &task : asked)
        finished.push_back(co_await std::move(task));

    std::stable_sort(finished.begin(), finished.end(), [](const Finished &a, const Finished &b) { return a.order < b.order; });
    QList<CatalogResults> arrived;
    for (Finished &one : finished) {
        if (one.answer)
            arrived.append(std::move(*one.answer));
    }
    co_return inServiceOrder(arrived, services);
}

} // namespace AllServicesSearch
