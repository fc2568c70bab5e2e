/*
 * Turns the state of the service runs into the words, flags and numbers that QML shows. The static
 * functions decide from plain run data; the invokable ones unpack a ServicesRun, treat a null
 * model as having no runs, and repack the answer as strings and maps. Optional numbers cross that
 * border as invalid variants, which keeps "not known" apart from zero in both directions. The
 * counters go out through currentCounter() and come back, possibly at a value in between, through
 * counterLabel().
 */
#include "onboarding/ServicesStatus.h"

#include "core/Translation.h"
#include "onboarding/Onboarding.h"

#include <QJSEngine>
#include <QLocale>

namespace {

using Stage = ServicesRun::Stage;

QVariant optionalInt(std::optional<int> value)
{
    return value ? QVariant(*value) : QVariant();
}

std::optional<int> intOf(const QVariant &value)
{
    // Undefined and null from QML both mean no number, as does a value that does not convert; 0
    // stays 0.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

} // namespace

bool ServicesStatus::stillWorking(Stage stage)
{
    return stage == Stage::connecting || stage == Stage::counting || stage == Stage::syncing;
}

ServicesStatus::Footer ServicesStatus::footer(const QHash<MusicProvider, ServicesRun::Run> &runs)
{
    bool anyDone = false;
    for (MusicProvider provider : offered()) {
        const auto it = runs.constFind(provider);
        if (it == runs.constEnd())
            continue;
        // One working service decides the footer at once, even if another is already done.
        if (stillWorking(it->stage))
            return Footer::background;
        anyDone = anyDone || it->stage == Stage::done;
    }
    // With no runs, or with failed ones alone, nothing is done and the footer is the "later" one.
    return anyDone ? Footer::proceed : Footer::later;
}

bool ServicesStatus::countingOrSyncing(const QHash<MusicProvider, ServicesRun::Run> &runs)
{
    for (MusicProvider provider : offered()) {
        const auto it = runs.constFind(provider);
        // Connecting does not count here, unlike in stillWorking().
        if (it != runs.constEnd() && (it->stage == Stage::counting || it->stage == Stage::syncing))
            return true;
    }
    return false;
}

ServicesStatus::Line ServicesStatus::line(MusicProvider provider, const ServicesRun::Run &run)
{
    const QString name = providerName(provider);
    // There is no default case, so a compiler that warns about unhandled enum values can point out
    // a new stage. The last field says whether the counters show: while syncing and once done.
    switch (run.stage) {
    case Stage::connecting:
        return {provider, Kind::working, translate(QStringLiteral("Connexion à %@…"), {name}), false};
    case Stage::counting:
        return {provider, Kind::working, translate(QStringLiteral("%@ : lecture des statistiques…"), {name}), false};
    case Stage::syncing:
        return {provider, Kind::working, translate(QStringLiteral("%@ : synchronisation de ta bibliothèque…"), {name}),
                true};
    case Stage::done:
        return {provider, Kind::done, translate(QStringLiteral("%@ connecté"), {name}), true};
    case Stage::error:
        break;
    }
    // An error shows the run's own text, or an empty line if it has none.
    return {provider, Kind::error, run.text.value_or(QString()), false};
}

ServicesStatus::Counter ServicesStatus::counter(const ServicesRun::Run &run, bool playlists)
{
    const std::optional<int> expected = playlists ? run.expected.playlists : run.expected.tracks;
    if (run.stage == Stage::done && run.totals) {
        // A finished run shows the same number on both sides, and the expected count wins over the
        // totals: 120 expected with 118 in the totals reads 120 / 120.
        const int final = expected.value_or(playlists ? run.totals->playlists : run.totals->tracks);
        return {final, final};
    }
    const int stored = playlists ? run.stored.playlists : run.stored.tracks;
    // Zero stored is pending only while no count is expected. With 120 expected it gives 0 / 120,
    // and 5 stored with none expected gives 5 / "…". A done run without totals also ends up here.
    if (stored == 0 && !expected)
        return {std::nullopt, std::nullopt};
    return {stored, expected};
}

QString ServicesStatus::format(qint64 n)
{
    const QLocale locale(isEnglish() ? QStringLiteral("en_US") : QStringLiteral("fr_FR"));
    const QString text = locale.toString(n);
    return text.isEmpty() ? QString::number(n) : text;
}

QString ServicesStatus::counterText(std::optional<double> shown, std::optional<int> total, bool playlists)
{
    if (!shown)
        return playlists ? translate(QStringLiteral("Playlists : en attente…")) : translate(QStringLiteral("Titres : en attente…"));
    // The value can be fractional while it counts up: 41.5 shows as 42.
    const QString count = format(Onboarding::roundHalfAway(*shown));
    const QString of = total ? format(*total) : QStringLiteral("…");
    return translate(playlists ? QStringLiteral("%@ / %@ playlists") : QStringLiteral("%@ / %@ titres"), {count, of});
}

ServicesStatus *ServicesStatus::create(QQmlEngine *, QJSEngine *)
{
    static ServicesStatus *status = new ServicesStatus;
    QJSEngine::setObjectOwnership(status, QJSEngine::CppOwnership);
    return status;
}

ServicesRun *ServicesStatus::newRuns()
{
    auto *runs = new ServicesRun(this);
    // The singleton is the parent and C++ the owner, so QML's garbage collector leaves the runs
    // alone when the view drops its reference.
    QJSEngine::setObjectOwnership(runs, QJSEngine::CppOwnership);
    return runs;
}

QString ServicesStatus::footerName(ServicesRun *model) const
{
    // These strings are what QML compares against, so they must change together with it.
    switch (model ? footer(model->runs()) : Footer::later) {
    case Footer::proceed:
        return QStringLiteral("continue");
    case Footer::background:
        return QStringLiteral("background");
    case Footer::later:
        break;
    }
    return QStringLiteral("later");
}

bool ServicesStatus::hintClockRuns(ServicesRun *model) const
{
    return model && countingOrSyncing(model->runs());
}

QVariantMap ServicesStatus::currentLine(ServicesRun *model) const
{
    // An empty map tells QML there is no line, which differs from a line with empty text.
    if (!model || !model->latest())
        return {};
    const MusicProvider provider = *model->latest();
    const std::optional<ServicesRun::Run> run = model->run(provider);
    if (!run)
        return {};
    const Line shown = line(provider, *run);
    // Indexed by the number of the Kind, so the order must follow that enum.
    static const char *const kinds[] = {"working", "done", "error"};
    return {
        {QStringLiteral("id"), providerId(provider)},
        {QStringLiteral("kind"), QString::fromLatin1(kinds[int(shown.kind)])},
        {QStringLiteral("text"), shown.text},
        {QStringLiteral("counters"), shown.counters},
        {QStringLiteral("playlists"), shown.counters && run->expected.playlists.has_value()},
    };
}

QVariantMap ServicesStatus::currentCounter(ServicesRun *model, bool playlists) const
{
    if (!model || !model->latest())
        return {};
    const std::optional<ServicesRun::Run> run = model->run(*model->latest());
    if (!run)
        return {};
    const Counter shown = counter(*run, playlists);
    return {{QStringLiteral("to"), optionalInt(shown.to)}, {QStringLiteral("total"), optionalInt(shown.total)}};
}

QString ServicesStatus::counterLabel(const QVariant &shown, const QVariant &total, bool playlists) const
{
    // Left empty, the value selects the pending text, while a shown 0 is written as a number.
    std::optional<double> value;
    if (shown.isValid() && !shown.isNull())
        value = shown.toDouble();
    return counterText(value, intOf(total), playlists);
}

bool ServicesStatus::active(ServicesRun *model, const QVariantList &linked, const QString &id) const
{
    // Linked services are checked first, so they count as active without a model or a run.
    for (const QVariant &service : linked)
        if (service.toMap().value(QStringLiteral("providerId")).toString() == id)
            return true;
    const std::optional<MusicProvider> provider = providerFromId(id);
    if (!model || !provider)
        return false;
    const std::optional<ServicesRun::Run> run = model->run(*provider);
    // A failed run leaves the row free for another try.
    return run && run->stage != Stage::error;
}

bool ServicesStatus::done(ServicesRun *model, const QString &id) const
{
    const std::optional<MusicProvider> provider = providerFromId(id);
    if (!model || !provider)
        return false;
    const std::optional<ServicesRun::Run> run = model->run(*provider);
    // This looks at the runs alone: a service that is linked but has no run here is not done.
    return run && run->stage == Stage::done;
}
