#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>

#include <optional>

// A release feed in the appcast form (RSS 2.0 with the "sparkle" namespace): one <item> per
// release, its build version in <sparkle:version> (or the enclosure's sparkle:version attribute),
// its display version in <sparkle:shortVersionString> (same fallback), its description in
// <description>, its file in the enclosure's url and length attributes, its web page in <link>.
namespace Appcast {

struct Release
{
    QString version;          // compared against the running version
    QString displayVersion;   // shown to the user; the version when the feed gives none
    std::optional<QString> notes;
    QUrl download;            // the enclosure's address as the feed gives it (any scheme)
    qint64 length = -1;       // the enclosure's length in bytes; -1 when absent or not a number
    QString page;             // the item's <link> as the feed gives it; empty when absent
    bool operator==(const Release &) const = default;
};

// The feed's releases in feed order; items without any version are skipped. Malformed XML, or a
// document without a channel (a web page, an error page), gives std::nullopt.
std::optional<QList<Release>> parse(const QByteArray &xml);

// Dotted version comparison, number by number ("1.10" > "1.9"; "1.2" == "1.2.0"); a part that is
// not a number compares as text after the numbers. Negative, zero or positive.
int compareVersions(const QString &a, const QString &b);

// The newest release above `current`, if any.
std::optional<Release> newestAbove(const QList<Release> &releases, const QString &current);

// Whether the release names a file Orbel may fetch: an http or https address with a host, and the
// file's length. Without a length, neither a transfer cut short nor one that never ends can be told
// from the whole file, so such a release is not fetched.
bool downloadable(const Release &release);
// Whether the address alone is one Orbel may fetch (http or https, with a host).
bool fetchableAddress(const QUrl &address);

} // namespace Appcast

Q_DECLARE_METATYPE(Appcast::Release)
