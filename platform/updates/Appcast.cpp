/*
 * Turns a release feed's XML into Release values and finds the newest above a given version.
 * parse() reads the document once as a stream, filling one Release per item and settling its
 * versions when the item closes. newestAbove() ranks the result with compareVersions(), whatever
 * the feed's order. Whether a release can be fetched is a separate question for downloadable():
 * newestAbove() returns a release even when its address or length is unusable.
 */
#include "updates/Appcast.h"

#include <QStringList>
#include <QXmlStreamReader>

namespace Appcast {

namespace {
const QString sparkleNs = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");

bool isSparkle(const QXmlStreamReader &xml, QStringView name)
{
    // Feeds in the wild sometimes leave the namespace undeclared; accept the usual prefix too.
    return xml.name() == name
        && (xml.namespaceUri() == sparkleNs || xml.prefix() == QLatin1String("sparkle"));
}

QString sparkleAttribute(const QXmlStreamAttributes &attributes, const QString &name)
{
    for (const QXmlStreamAttribute &a : attributes) {
        if (a.name() == name && (a.namespaceUri() == sparkleNs || a.prefix() == QLatin1String("sparkle")))
            return a.value().toString();
    }
    return {};
}
} // namespace

std::optional<QList<Release>> parse(const QByteArray &data)
{
    QXmlStreamReader xml(data);
    QList<Release> releases;
    // A channel has a description and link of its own; only those inside an item are taken.
    bool inItem = false;
    bool sawChannel = false;
    Release current;
    QString enclosureVersion, enclosureShort;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("channel")) {
                sawChannel = true;
            } else if (xml.name() == QLatin1String("item")) {
                inItem = true;
                // Cleared for each item, or a field this one lacks would keep the previous item's
                // value.
                current = {};
                enclosureVersion.clear();
                enclosureShort.clear();
            } else if (inItem && isSparkle(xml, u"version")) {
                current.version = xml.readElementText().trimmed();
            } else if (inItem && isSparkle(xml, u"shortVersionString")) {
                current.displayVersion = xml.readElementText().trimmed();
            } else if (inItem && xml.name() == QLatin1String("description") && xml.namespaceUri().isEmpty()) {
                // readElementText() raises an error at a child element, so notes must be escaped
                // or in CDATA; bare markup makes parse() reject the whole feed.
                current.notes = xml.readElementText();
            } else if (inItem && xml.name() == QLatin1String("link") && xml.namespaceUri().isEmpty()) {
                current.page = xml.readElementText().trimmed();
            } else if (inItem && xml.name() == QLatin1String("enclosure")) {
                const QXmlStreamAttributes attributes = xml.attributes();
                enclosureVersion = sparkleAttribute(attributes, QStringLiteral("version"));
                enclosureShort = sparkleAttribute(attributes, QStringLiteral("shortVersionString"));
                current.download = QUrl(attributes.value(QStringLiteral("url")).toString().trimmed(), QUrl::StrictMode);
                bool ok = false;
                const qint64 length = attributes.value(QStringLiteral("length")).toLongLong(&ok);
                // Zero, negative and unreadable lengths all become -1, which downloadable() turns
                // down.
                current.length = ok && length > 0 ? length : -1;
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("item") && inItem) {
            inItem = false;
            // An element wins over the enclosure's attribute, then each version stands in for the
            // other. With only an enclosure shortVersionString of 2.1, displayVersion becomes 2.1
            // first and version takes it from there, so the order of these steps matters.
            if (current.version.isEmpty())
                current.version = enclosureVersion;
            if (current.displayVersion.isEmpty())
                current.displayVersion = enclosureShort;
            if (current.version.isEmpty())
                current.version = current.displayVersion;
            if (current.displayVersion.isEmpty())
                current.displayVersion = current.version;
            if (!current.version.isEmpty())
                releases.append(current);
        }
    }
    // An error anywhere discards the releases already gathered, while a well-formed channel
    // without items gives an empty list.
    if (xml.hasError() || !sawChannel)
        return std::nullopt;
    return releases;
}

int compareVersions(const QString &a, const QString &b)
{
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    const qsizetype n = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString l = i < left.size() ? left[i] : QStringLiteral("0");
        const QString r = i < right.size() ? right[i] : QStringLiteral("0");
        bool lok = false, rok = false;
        const qulonglong ln = l.toULongLong(&lok);
        const qulonglong rn = r.toULongLong(&rok);
        if (lok && rok) {
            if (ln != rn)
                return ln < rn ? -1 : 1;
        } else if (lok != rok) {
            // A number ranks above text, and a missing part is the number 0: 1.2 against 1.2.beta
            // compares 0 with beta and returns 1, so the plain version is the newer.
            return lok ? 1 : -1;
        } else if (const int c = l.compare(r); c != 0) {
            return c < 0 ? -1 : 1;
        }
    }
    return 0;
}

bool fetchableAddress(const QUrl &address)
{
    // QUrl keeps the scheme in lower case, so HTTPS in a feed matches too.
    const QString scheme = address.scheme();
    return address.isValid() && !address.host().isEmpty()
        && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

bool downloadable(const Release &release)
{
    return fetchableAddress(release.download) && release.length > 0;
}

std::optional<Release> newestAbove(const QList<Release> &releases, const QString &current)
{
    std::optional<Release> best;
    for (const Release &release : releases) {
        if (compareVersions(release.version, current) <= 0)
            continue;
        // Strictly greater, so of two equal versions the earlier in the feed stays.
        if (!best || compareVersions(release.version, best->version) > 0)
            best = release;
    }
    return best;
}

} // namespace Appcast
