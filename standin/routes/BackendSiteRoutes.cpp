// What the backend serves besides its JSON API: the update feed and the product web site's pages
// (the listening-room page is in BackendRoomRoutes.cpp).
//
// Update feed, GET /appcast.xml: an RSS 2.0 appcast with the "sparkle" namespace. Its newest item
// carries the settings "appcastVersion" (sparkle:shortVersionString), "appcastBuild"
// (sparkle:version; the version when empty) and "appcastNotes" (description); an older item (0.9.0) follows it, so a reader
// must pick the newest itself. Each item's enclosure is GET /downloads/Orbel-<version>.tar.xz, a
// file of 1 MiB of a fixed pattern, served here too; the enclosure announces that length, or for the
// newest item the setting "appcastLength" (none when 0). Each item links its page, /web/releases/<version>.

#include "routes/Routes.h"

#include "Service.h"
#include "StandinState.h"

#include <QDateTime>
#include <QLocale>

namespace {

QString xmlEscape(const QString &text) { return text.toHtmlEscaped(); }

QString rfc822(const QDateTime &time)
{
    return QLocale::c().toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")) + QStringLiteral(" +0000");
}


void html(httplib::Response &response, const QString &title, const QString &body)
{
    response.set_content(QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                                        "<body><h1>%1</h1>%2</body></html>").arg(title.toHtmlEscaped(), body).toStdString(),
                         "text/html; charset=utf-8");
}

// The length every enclosure announces, and the size of the file the download route serves.
constexpr int releaseFileBytes = 1048576;

} // namespace

namespace Routes {

void backendSite(Service &service)
{
    StandinState &state = service.state();

    service.route("GET", "/appcast.xml", [&](const httplib::Request &, httplib::Response &response) {
        const QString base = state.baseUrl("backend");
        const QString version = state.setting("appcastVersion").toString();
        // The build number is the version itself unless a test sets one of its own.
        const QString build = state.setting("appcastBuild").toString().isEmpty() ? version : state.setting("appcastBuild").toString();
        const QString notes = state.setting("appcastNotes").toString();
        const QDateTime published(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
        const qint64 newestLength = state.setting("appcastLength").toInteger(releaseFileBytes);
        auto item = [&](const QString &shortVersion, const QString &buildNumber, const QString &description, const QDateTime &date,
                        qint64 length) {
            const QString lengthAttribute = length > 0 ? QStringLiteral(" length=\"%1\"").arg(length) : QString();
            return QStringLiteral(
                "    <item>\n"
                "      <title>Orbel %1</title>\n"
                "      <link>%5/web/releases/%1</link>\n"
                "      <pubDate>%2</pubDate>\n"
                "      <sparkle:version>%3</sparkle:version>\n"
                "      <sparkle:shortVersionString>%1</sparkle:shortVersionString>\n"
                "      <description><![CDATA[%4]]></description>\n"
                "      <enclosure url=\"%5/downloads/Orbel-%1.tar.xz\"%6 type=\"application/octet-stream\"/>\n"
                "    </item>\n")
                .arg(xmlEscape(shortVersion), rfc822(date), xmlEscape(buildNumber), QString(description).replace("]]>", "]]&gt;"), base,
                     lengthAttribute);
        };
        const QString feed = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">\n"
            "  <channel>\n"
            "    <title>Orbel</title>\n"
            "    <link>%1/appcast.xml</link>\n"
            "    <description>Mises à jour d'Orbel</description>\n"
            "    <language>fr</language>\n")
            .arg(base)
            + item(version, build, notes, published, newestLength)
            + item(QStringLiteral("0.9.0"), QStringLiteral("0.9.0"), QStringLiteral("Première version."), published.addMonths(-2),
                   releaseFileBytes)
            + QStringLiteral("  </channel>\n</rss>\n");
        response.set_content(feed.toStdString(), "application/rss+xml; charset=utf-8");
    });

    // A release's file: the same bytes for every version.
    service.route("GET", "/downloads/Orbel-[^/]+\\.tar\\.xz", [](const httplib::Request &, httplib::Response &response) {
        std::string body(releaseFileBytes, '\0');
        for (int i = 0; i < releaseFileBytes; ++i)
            body[size_t(i)] = char((i * 31 + i / 4096) & 0xff);
        response.set_content(std::move(body), "application/octet-stream");
    });

    // The product web site's pages (the website address points at the backend port).
    service.route("GET", "/(en/)?(legal|terms|privacy)/?", [](const httplib::Request &request, httplib::Response &response) {
        const bool english = request.matches[1].matched;
        const std::string page = request.matches[2];
        const QString title = page == "legal" ? (english ? "Legal notice" : "Mentions légales")
                            : page == "terms" ? (english ? "Terms of use" : "Conditions d'utilisation")
                                              : (english ? "Privacy" : "Confidentialité");
        html(response, title, english ? "<p>Demo page served by the local stand-in.</p>"
                                      : "<p>Page de démonstration servie par le serveur local.</p>");
    });

    // Web pages the catalogue links to (artist pages, biographies).
    service.route("GET", "/web/.*", [](const httplib::Request &request, httplib::Response &response) {
        html(response, QString::fromStdString(request.path), "<p>Page de démonstration.</p>");
    });
    service.route("GET", "/", [](const httplib::Request &, httplib::Response &response) {
        html(response, "Orbel", "<p>Serveur local de démonstration.</p>");
    });
}

} // namespace Routes
