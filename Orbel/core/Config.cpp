#include "core/Config.h"

#include "core/Translation.h"

#include <QMutex>
#include <QMutexLocker>
#include <QVariant>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

// Generated from Config.xcconfig at configure time.
const QHash<QString, QString> &orbelBuildConfigDictionary();

namespace Config {
namespace {

struct State
{
    QMutex mutex;
    std::optional<QHash<QString, QString>> testDictionary;
    // Values computed so far, by key; each is computed once, under the mutex.
    QHash<QString, QVariant> cache;
};

State &state()
{
    static State s;
    return s;
}

// The application's only fatal stop: the build configuration is broken. The reason goes straight
// to stderr, whatever message handler is installed, so it is always visible.
[[noreturn]] void stop(const QString &reason)
{
    std::fprintf(stderr, "%s\n", reason.toLocal8Bit().constData());
    std::fflush(stderr);
    std::abort();
}

const QHash<QString, QString> &dictionaryLocked(const State &s)
{
    return s.testDictionary ? *s.testDictionary : orbelBuildConfigDictionary();
}

QString infoLocked(State &s, const QString &key)
{
    const QHash<QString, QString> &dictionary = dictionaryLocked(s);
    const auto it = dictionary.constFind(key);
    // No trimming: a value of blanks is accepted as written.
    if (it == dictionary.constEnd() || it->isEmpty())
        stop(key + QLatin1String(" is missing: copy Config.example.xcconfig to Config.xcconfig and fill it in."));
    return *it;
}

template<class T, class Compute>
T cached(const QString &key, Compute compute)
{
    State &s = state();
    QMutexLocker locker(&s.mutex);
    const auto it = s.cache.constFind(key);
    if (it != s.cache.constEnd())
        return it->template value<T>();
    const T value = compute(s);
    s.cache.insert(key, QVariant::fromValue(value));
    return value;
}

QUrl urlValue(const QString &key)
{
    return cached<QUrl>(key, [&](State &s) {
        const QUrl url(infoLocked(s, key), QUrl::StrictMode);
        if (!url.isValid() || url.isEmpty())
            stop(key + QLatin1String(" isn't a URL."));
        return url;
    });
}

QString textValue(const QString &key)
{
    return cached<QString>(key, [&](State &s) { return infoLocked(s, key); });
}

} // namespace

QString info(const QString &key)
{
    State &s = state();
    QMutexLocker locker(&s.mutex);
    return infoLocked(s, key);
}

QString infoOr(const QString &key, const QString &fallback)
{
    State &s = state();
    QMutexLocker locker(&s.mutex);
    const QString value = dictionaryLocked(s).value(key);
    return value.isEmpty() ? fallback : value;
}

QUrl apiURL()
{
    return urlValue(QStringLiteral("OrbelAPIURL"));
}

QUrl supabaseURL()
{
    return urlValue(QStringLiteral("OrbelSupabaseURL"));
}

QString supabaseKey()
{
    return textValue(QStringLiteral("OrbelSupabaseKey"));
}

QUrl website()
{
    return urlValue(QStringLiteral("OrbelWebsiteURL"));
}

QUrl site(const QString &page)
{
    // The language is read at every call: a page opened after a language change follows it.
    const QString relative = isEnglish() ? QStringLiteral("en/") + page : page;
    QUrl url = website();
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + relative);
    return url;
}

QUrl serviceURL(const QString &key)
{
    return urlValue(key);
}

QString version()
{
    return textValue(QStringLiteral("CFBundleShortVersionString"));
}

void setDictionaryForTesting(const QHash<QString, QString> &dictionary)
{
    State &s = state();
    QMutexLocker locker(&s.mutex);
    s.testDictionary = dictionary;
    // Tests hand in service addresses; the version stays the build's unless they give one.
    const QString versionKey = QStringLiteral("CFBundleShortVersionString");
    if (!s.testDictionary->contains(versionKey))
        s.testDictionary->insert(versionKey, orbelBuildConfigDictionary().value(versionKey));
    s.cache.clear();
}

void overrideForRun(const QHash<QString, QString> &values)
{
    State &s = state();
    QMutexLocker locker(&s.mutex);
    QHash<QString, QString> dictionary = dictionaryLocked(s);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        dictionary.insert(it.key(), it.value());
    s.testDictionary = std::move(dictionary);
    s.cache.clear();
}

} // namespace Config
