// What the backend serves besides its JSON API: the update feed, the listening-room page and the
// product web site's pages.
//
// Update feed, GET /appcast.xml: an RSS 2.0 appcast with the "sparkle" namespace. Its newest item
// carries the settings "appcastVersion" (sparkle:shortVersionString), "appcastBuild"
// (sparkle:version; the version when empty) and "appcastNotes" (description); an older item (0.9.0) follows it, so a reader
// must pick the newest itself.
//
// Listening room, GET /room/embed: a page that defines `window.povaRoom.update(state)` and posts its
// messages ("ready", "play:<source>", "previous", "next", "toggle") to the message handler "pova"
// (`window.webkit.messageHandlers.pova.postMessage(text)`, which the app's bridge injects).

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

const char *roomPage = R"HTML(<!doctype html>
<html lang="fr">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Salle d'écoute</title>
<style>
  html, body { margin: 0; height: 100%; background: #120904; color: #f3e9dc; font-family: sans-serif; overflow: hidden; }
  #stage { display: flex; flex-direction: column; align-items: center; justify-content: center; height: 72%; }
  #record { width: 46vmin; height: 46vmin; border-radius: 50%; position: relative;
            background: repeating-radial-gradient(circle, #1b1b1b 0 2px, #111 2px 4px); box-shadow: 0 20px 60px #000a; }
  #record.playing { animation: spin 1.8s linear infinite; }
  #record.reduced { animation: none; }
  #label { position: absolute; inset: 34%; border-radius: 50%; background: #a33 center / cover no-repeat; }
  #controls { margin-top: 3vmin; display: flex; gap: 14px; }
  button { background: #2b1a10; color: #f3e9dc; border: 1px solid #5a3b28; border-radius: 18px; padding: 8px 16px; cursor: pointer; }
  button:disabled { opacity: .4; cursor: default; }
  #progress { width: 40vmin; height: 3px; background: #3a2418; margin-top: 2vmin; }
  #progress div { height: 100%; width: 0; background: #e0a96d; }
  #shelf { display: flex; gap: 12px; overflow-x: auto; padding: 12px 24px; height: 22%; align-items: center; }
  .item { flex: 0 0 auto; width: 16vmin; text-align: center; font-size: 12px; cursor: pointer; }
  .item img, .item .blank { width: 16vmin; height: 16vmin; border-radius: 6px; object-fit: cover; background: #3a2418; display: block; }
  .item span { display: block; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; margin-top: 4px; }
  @keyframes spin { to { transform: rotate(360deg); } }
</style>
</head>
<body>
<div id="stage">
  <div id="record"><div id="label"></div></div>
  <div id="progress"><div></div></div>
  <div id="controls">
    <button id="previous">◀◀</button><button id="toggle">▶</button><button id="next">▶▶</button>
  </div>
</div>
<div id="shelf"></div>
<script>
(function () {
  function post(message) {
    var handlers = window.webkit && window.webkit.messageHandlers;
    if (handlers && handlers.pova) { handlers.pova.postMessage(message); return true; }
    return false;
  }
  function item(entry) {
    var box = document.createElement('div');
    box.className = 'item';
    var picture;
    if (entry.artworkUrl) { picture = document.createElement('img'); picture.src = entry.artworkUrl; picture.alt = ''; }
    else { picture = document.createElement('div'); picture.className = 'blank'; }
    var title = document.createElement('span');
    title.textContent = entry.title;
    var subtitle = document.createElement('span');
    subtitle.textContent = entry.subtitle;
    box.appendChild(picture); box.appendChild(title); box.appendChild(subtitle);
    box.addEventListener('click', function () { post('play:' + entry.source); });
    return box;
  }
  var shelfKey = '';
  window.povaRoom = {
    update: function (state) {
      var record = document.getElementById('record');
      record.className = (state.playing ? 'playing' : '') + (state.reduced ? ' reduced' : '');
      document.getElementById('label').style.backgroundImage = state.cover ? 'url("' + state.cover + '")' : '';
      document.querySelector('#progress div').style.width = Math.max(0, Math.min(1, state.progress || 0)) * 100 + '%';
      document.getElementById('toggle').textContent = state.playing ? '❚❚' : '▶';
      ['previous', 'toggle', 'next'].forEach(function (id) { document.getElementById(id).disabled = !!state.disabled; });
      var key = JSON.stringify(state.shelf || {});
      if (key !== shelfKey) {
        shelfKey = key;
        var shelf = document.getElementById('shelf');
        shelf.textContent = '';
        var all = ((state.shelf && state.shelf.albums) || []).concat((state.shelf && state.shelf.playlists) || []);
        all.forEach(function (entry) { shelf.appendChild(item(entry)); });
      }
    }
  };
  ['previous', 'toggle', 'next'].forEach(function (id) {
    document.getElementById(id).addEventListener('click', function () { post(id); });
  });
  // The bridge's handler may arrive a moment after the page: say "ready" once it is there.
  var tries = 0;
  (function ready() { if (!post('ready') && ++tries < 100) setTimeout(ready, 50); })();
})();
</script>
</body>
</html>
)HTML";

void html(httplib::Response &response, const QString &title, const QString &body)
{
    response.set_content(QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                                        "<body><h1>%1</h1>%2</body></html>").arg(title.toHtmlEscaped(), body).toStdString(),
                         "text/html; charset=utf-8");
}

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
        auto item = [&](const QString &shortVersion, const QString &buildNumber, const QString &description, const QDateTime &date) {
            return QStringLiteral(
                "    <item>\n"
                "      <title>Orbel %1</title>\n"
                "      <pubDate>%2</pubDate>\n"
                "      <sparkle:version>%3</sparkle:version>\n"
                "      <sparkle:shortVersionString>%1</sparkle:shortVersionString>\n"
                "      <description><![CDATA[%4]]></description>\n"
                "      <enclosure url=\"%5/downloads/Orbel-%1.tar.xz\" length=\"1048576\" type=\"application/octet-stream\"/>\n"
                "    </item>\n")
                .arg(xmlEscape(shortVersion), rfc822(date), xmlEscape(buildNumber), QString(description).replace("]]>", "]]&gt;"), base);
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
            + item(version, build, notes, published)
            + item(QStringLiteral("0.9.0"), QStringLiteral("0.9.0"), QStringLiteral("Première version."), published.addMonths(-2))
            + QStringLiteral("  </channel>\n</rss>\n");
        response.set_content(feed.toStdString(), "application/rss+xml; charset=utf-8");
    });

    service.route("GET", "/room/embed/?", [](const httplib::Request &, httplib::Response &response) {
        response.set_header("Cache-Control", "no-store");
        response.set_content(roomPage, "text/html; charset=utf-8");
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
