// The listening-room page, GET /room/embed: it defines `window.povaRoom.update(state)` and posts
// its messages ("ready", "play:<source>", "previous", "next", "toggle") to the message handler
// "pova" (`window.webkit.messageHandlers.pova.postMessage(text)`, which the app's bridge
// injects). It holds a frame of another origin (the same port under the other loopback name)
// that tries to reach the app too, and a link that leaves the room (120 × 24 points, in the
// bottom-right corner).
//
// For tests, both pages record what happens to POST /room/embed/log, one JSON object per
// request, numbered in the order of the page ("seq"): {"kind":"update","state":…} for each state
// the page receives, {"kind":"post","message":…} for each message it posts, {"kind":"resize"}
// for each resize event the page did not get from the window itself, and
// {"kind":"visitor","via":…,"outcome":…} for each way the foreign frame tried to send.
// `window.standinRoom.send(value)` posts any value and `window.standinRoom.ready()` says "ready";
// with the setting "roomManualReady" the page says "ready" only when asked.

#include "routes/Routes.h"

#include "Service.h"
#include "StandinState.h"

namespace {

const char *const roomPage = R"HTML(<!doctype html>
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
  #visitor { position: absolute; left: 12px; bottom: 12px; width: 1px; height: 1px; border: 0; opacity: 0; }
  #away { position: absolute; right: 0; bottom: 0; width: 120px; height: 24px; line-height: 24px; text-align: center;
          color: #7a5a44; font-size: 11px; }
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
<a id="away">orbel</a>
<iframe id="visitor" title="visitor"></iframe>
<script>
(function () {
  var config = @CONFIG@;
  var seq = 0;
  function record(entry) {
    entry.seq = ++seq;
    fetch('/room/embed/log', { method: 'POST', body: JSON.stringify(entry), keepalive: true }).catch(function () {});
  }
  function post(message) {
    var handlers = window.webkit && window.webkit.messageHandlers;
    if (!handlers || !handlers.pova)
      return false;
    record({ kind: 'post', message: message });
    handlers.pova.postMessage(message);
    return true;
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
      record({ kind: 'update', state: state });
      var record_ = document.getElementById('record');
      record_.className = (state.playing ? 'playing' : '') + (state.reduced ? ' reduced' : '');
      document.getElementById('label').style.backgroundImage = state.cover ? 'url(' + JSON.stringify(state.cover) + ')' : '';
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
  window.addEventListener('resize', function (event) { if (!event.isTrusted) record({ kind: 'resize' }); });
  window.standinRoom = { send: post, ready: function () { return post('ready'); } };

  var elsewhere = location.protocol + '//' + (location.hostname === 'localhost' ? '127.0.0.1' : 'localhost')
                  + (location.port ? ':' + location.port : '');
  document.getElementById('away').href = elsewhere + '/web/away';
  document.getElementById('visitor').src = elsewhere + '/room/embed/visitor';

  if (!config.manualReady) {
    var tries = 0;
    (function ready() { if (!post('ready') && ++tries < 100) setTimeout(ready, 50); })();
  }
})();
</script>
</body>
</html>
)HTML";

// The foreign frame: it tries every way a frame could reach the app and records each outcome.
const char *const visitorPage = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><title>visitor</title></head>
<body>
<script>
(function () {
  var seq = 1000;
  function record(via, outcome) {
    fetch('/room/embed/log', { method: 'POST', keepalive: true,
                                body: JSON.stringify({ kind: 'visitor', via: via, outcome: outcome, seq: ++seq }) }).catch(function () {});
  }
  function attempt(via, send) {
    try { record(via, send() ? 'sent' : 'absent'); } catch (error) { record(via, 'refused'); }
  }
  attempt('own handler', function () {
    var handlers = window.webkit && window.webkit.messageHandlers;
    if (!handlers || !handlers.pova) return false;
    handlers.pova.postMessage('next');
    handlers.pova.postMessage('ready');
    return true;
  });
  attempt('parent handler', function () {
    parent.window.webkit.messageHandlers.pova.postMessage('next');
    return true;
  });
  attempt('window message', function () { parent.postMessage('next', '*'); return true; });
  // The app's channel transport, spoken directly: ask for the published objects, then call them.
  var transport = window.qt && window.qt.webChannelTransport;
  if (!transport) {
    record('channel', 'absent');
    return;
  }
  var answered = false;
  transport.onmessage = function (event) {
    var data = JSON.parse(event.data);
    if (data.id !== 1 || answered) return;
    answered = true;
    var objects = data.data || {};
    var sent = 0;
    Object.keys(objects).forEach(function (name) {
      (objects[name].methods || []).forEach(function (method) {
        ['next', 'ready'].forEach(function (word) {
          transport.send(JSON.stringify({ type: 6, object: name, method: method[1], args: ['', word], id: 2 + sent++ }));
        });
      });
    });
    record('channel', sent ? 'sent' : 'nothing published');
  };
  transport.send(JSON.stringify({ type: 3, id: 1 }));
  setTimeout(function () { if (!answered) { answered = true; record('channel', 'unanswered'); } }, 1500);
})();
</script>
</body></html>
)HTML";

} // namespace

namespace Routes {

// Registers the room page, the foreign frame it embeds and the log both write to. The paths are
// also spelled out inside the two page texts, so renaming a route means changing the scripts too.
// None of the three asks for a signed-in user: the pages' fetch calls send no Authorization
// header, and a bearer check on the log would turn their entries away.
void backendRoom(Service &service)
{
    // A reference to the long-lived state, so the first handler's [&] capture stays valid after
    // this function returns. The other two handlers use no state and capture nothing.
    StandinState &state = service.state();

    // The closing "/?" lets the address work with or without its final slash.
    service.route("GET", "/room/embed/?", [&](const httplib::Request &, httplib::Response &response) {
        // Read at each request, so a test can change the setting between two loads; a page already
        // open keeps the value it was served with.
        const bool manual = state.setting("roomManualReady").toBool();
        // Each request works on its own copy, leaving the constant text with its marker intact.
        // The conversion must be from UTF-8, because the page holds accented letters and button
        // symbols.
        QString page = QString::fromUtf8(roomPage);
        // The replacement is inserted as JavaScript source, giving for example: var config =
        // {"manualReady":true}; so it must remain a valid expression. If the marker here and the
        // one in the page ever differed, the script would fail to parse, window.povaRoom would not
        // exist and no "ready" would be sent.
        page.replace(QStringLiteral("@CONFIG@"), manual ? QStringLiteral("{\"manualReady\":true}")
                                                        : QStringLiteral("{\"manualReady\":false}"));
        // The text depends on a setting, so a cached copy could bring back an earlier choice of
        // manualReady.
        response.set_header("Cache-Control", "no-store");
        // toStdString() encodes as UTF-8, in agreement with the charset announced here.
        response.set_content(page.toStdString(), "text/html; charset=utf-8");
    });
    // The frame numbers its entries from 1001 while the room page starts at 1, which keeps the two
    // apart in the log as long as the room page records 1000 entries or fewer. An outcome of
    // "sent" means only that the call did not throw: a window message to the parent gets it
    // whether or not anyone listens. "refused" stands for an exception, as when the browser denies
    // access to the parent's properties across origins.
    service.route("GET", "/room/embed/visitor", [](const httplib::Request &, httplib::Response &response) {
        response.set_header("Cache-Control", "no-store");
        // This page has no marker to fill, so its bytes go out as they are. Its channel attempt
        // reports a single outcome, guarded by "answered": "absent" without a transport,
        // "unanswered" after 1500 ms of silence, otherwise "sent" or "nothing published". Two
        // words go to each published method, so three methods make six calls, with ids 2 to 7
        // after the opening request's id 1.
        response.set_content(visitorPage, "text/html; charset=utf-8");
    });
    // The pages' record: the request log keeps each body; nothing else is done with it.
    service.route("POST", "/room/embed/log", [](const httplib::Request &, httplib::Response &response) {
        // The pages ignore this answer and swallow failed requests, so logging cannot disturb
        // them. Entries travel as separate requests and may arrive out of order; a reader should
        // sort each page's entries by "seq".
        Reply::empty(response);
    });
}

} // namespace Routes
