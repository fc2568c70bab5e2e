/*
 * Builds a small web page that runs MusicKit JS and turns the address it ends on into a music user
 * token or a MusicKitError. The authoriser returned here starts a coroutine for each developer
 * token: it fills the page, shows it through WebAuthSession and hands the callback address to the
 * parser. Page script and parser must agree on the scheme, the host and the "token" and "status"
 * keys.
 */
#include "musickit/MusicKitJs.h"

#include "musickit/WebAddress.h"

#include "webauth/WebAuthSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace {

// A text as a JavaScript string literal that cannot end the script element it stands in.
QString scriptString(const QString &text)
{
    // QJsonDocument holds only an array or an object at the top, hence the one-element array. The
    // JSON writer escapes quotes, backslashes and line breaks.
    QString literal = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    literal = literal.mid(1, literal.size() - 2);   // the array's brackets
    literal.replace(u'<', QStringLiteral("\\u003c"));
    return literal;
}

// MusicKit JS announces itself with "musickitloaded"; configure() answers the instance (or, in
// earlier versions, nothing: getInstance() then has it), and authorize() the music user token.
// A rejection that names a cancel or a refusal is the user's "no"; any other is a failure.
const char *const pageTemplate = R"page(<!doctype html>
<html><head><meta charset="utf-8"><title>Apple Music</title></head>
<body>
<script>
(function () {
  var developerToken = %1;
  var build = %2;
  var ended = false;
  function finish(query) {
    if (ended) return;
    ended = true;
    location.href = "pova://musickit?" + query;
  }
  function cancelled(error) {
    var code = String(error && (error.errorCode || error.code || error.name || error.message) || "");
    return /cancel|unauthori[sz]ed|denied/i.test(code);
  }
  function start() {
    Promise.resolve()
      .then(function () {
        return MusicKit.configure({ developerToken: developerToken, app: { name: "Orbel", build: build } });
      })
      .then(function (music) { return (music || MusicKit.getInstance()).authorize(); })
      .then(function (token) { finish(token ? "token=" + encodeURIComponent(token) : "status=denied"); },
            function (error) { finish("status=" + (cancelled(error) ? "denied" : "failed")); });
  }
  window.orbelScriptFailed = function () { finish("status=failed"); };
  if (window.MusicKit) start(); else document.addEventListener("musickitloaded", start);
})();
</script>
<script src="%3" async onerror="orbelScriptFailed()"></script>
</body></html>
)page";

// The parameters are taken by value because the coroutine outlives the call that starts it:
// references could dangle while the window is open.
QCoro::Task<QString> authorizeWithMusicKitJs(QUrl scriptURL, QUrl pageOrigin, QString developerToken, QString appBuild)
{
    const QString page = musicKitJsPage(scriptURL, developerToken, appBuild);
    // Both addresses are checked before a window opens; an empty page means that the script
    // address was refused.
    if (page.isEmpty() || !isWebAddress(pageOrigin))
        throw MusicKitError(MusicKitError::other, "no MusicKit JS or page address");
    QUrl callback;
    try {
        callback = co_await WebAuthSession::authenticate(pageOrigin, QStringLiteral("pova"), QStringLiteral("Apple Music"),
                                                         page);
    } catch (const WebAuthError &error) {
        // A closed window counts as the user's "no", like the page's own "denied"; other window
        // errors stay failures.
        if (error.reason() == WebAuthError::Cancelled)
            throw MusicKitError(MusicKitError::denied, "authorisation window closed");
        throw MusicKitError(MusicKitError::other, "authorisation window failed");
    }
    co_return musicKitJsResult(callback);
}

} // namespace

UserAuthorizer musicKitJsAuthorizer(QUrl scriptURL, QUrl pageOrigin, QString appBuild)
{
    // A plain lambda that calls the coroutine: the captures are copied into the coroutine's own
    // parameters, so the authoriser may be destroyed while an authorisation is still running.
    return [scriptURL, pageOrigin, appBuild](QString developerToken) {
        return authorizeWithMusicKitJs(scriptURL, pageOrigin, std::move(developerToken), appBuild);
    };
}

QString musicKitJsPage(const QUrl &scriptURL, const QString &developerToken, const QString &appBuild)
{
    if (!isWebAddress(scriptURL))
        return {};
    // One arg() call with three texts replaces all the markers in a single pass, so a "%2" inside
    // the token is not taken for a marker.
    return QString::fromUtf8(pageTemplate)
        .arg(scriptString(developerToken), scriptString(appBuild), scriptURL.toString(QUrl::FullyEncoded).toHtmlEscaped());
}

QString musicKitJsResult(const QUrl &callback)
{
    const QUrlQuery query(callback);
    // Full decoding undoes the page's encodeURIComponent: "%2B" comes back as "+".
    const QString token = query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
    if (callback.host() == QLatin1String("musickit") && !token.isEmpty())
        return token;
    if (query.queryItemValue(QStringLiteral("status")) == QLatin1String("denied"))
        throw MusicKitError(MusicKitError::denied, "authorisation cancelled");
    throw MusicKitError(MusicKitError::other, "authorisation failed");
}
