// The room page bridge against the stand-in's room page in a real web view: what the page
// receives and when, what of its messages reaches the room, and where its frames may go.
#include "RoomPageRecord.h"

#include "common/Standin.h"
#include "core/Config.h"
#include "nowplaying/RoomBridge.h"
#include "nowplaying/RoomState.h"
#include "rendering/RendererChoice.h"
#include "webengine/WebEngine.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

// The Orbel QML module is linked in statically; without this import its types and resources may
// not be registered and the page's QML would not load.
Q_IMPORT_QML_PLUGIN(OrbelPlugin)

namespace {

// A state with no cover and nothing added to its shelf. The tests vary the two arguments to make
// states equal or different, and add other fields themselves.
RoomState stateWith(bool playing, double progress)
{
    RoomState state;
    state.playing = playing;
    state.progress = progress;
    state.vinyl = QStringLiteral("classic");
    state.disabled = false;
    return state;
}

} // namespace

class RoomBridgeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pageUrlAndFrameCheck_data();
    void pageUrlAndFrameCheck();
    void pageUrl_data();
    void pageUrl();

    void nothingBeforeReadyThenTheWholeStateOnce();
    void equalStatesAreNotSentAgain();
    void aReloadGetsTheWholeStateAgain();
    void textsArriveIntact();
    void absentValuesAreLeftOut();
    void aProgressThatIsNoNumberIsNeverSent();
    void messagesFromThePage_data();
    void messagesFromThePage();
    void foreignFrameIsNotHeard();
    void mainFrameStaysOnTheRoom_data();
    void mainFrameStaysOnTheRoom();
    void enteringFullScreenSendsOneResize();
    void profileLivesWithTheRoom();

private:
    // Opens the room page in a fresh view; it says "ready" only when told (ready()).
    void open();
    // The page says "ready"; waits until the bridge heard it and the page got its first state.
    void ready();
    void runScript(const QString &script);
    // What the pages recorded of `kind`, in their order.
    QList<QJsonObject> recorded(const QString &kind) const;
    QJsonObject lastUpdate() const;

    std::unique_ptr<Standin> m_standin;
    std::unique_ptr<QQuickView> m_view;
    // Borrowed from the view's QML, as is `m_web`: both are valid only between open() and the
    // reset of `m_view`.
    RoomBridge *m_bridge = nullptr;
    QQuickItem *m_web = nullptr;
    QList<QUrl> m_openedExternally;
};

void RoomBridgeTest::initTestCase()
{
    m_standin = std::make_unique<Standin>();
    QVERIFY(m_standin->isRunning());
    Config::setDictionaryForTesting(m_standin->configDictionary());
    // Addresses meant for the system's browser land in a list instead. The hook stays set for all
    // tests, and the captured test object lives in main() until they are over.
    RoomBridge::setOpenExternallyForTesting([this](const QUrl &url) { m_openedExternally.append(url); });
}

void RoomBridgeTest::init()
{
    m_standin->clearRequests();
    m_standin->setSettings(QJsonObject{{"roomManualReady", false}});
    m_openedExternally.clear();
}

void RoomBridgeTest::cleanup()
{
    // The view goes first and takes the bridge and the web view with it; the pointers are cleared
    // so that no later test uses them.
    m_view.reset();
    m_bridge = nullptr;
    m_web = nullptr;
}

void RoomBridgeTest::open()
{
    // Set before the page is loaded, otherwise it could say "ready" by itself and the tests of
    // what happens before that would prove nothing.
    m_standin->setSettings(QJsonObject{{"roomManualReady", true}});
    m_view = std::make_unique<QQuickView>();
    m_view->engine()->addImportPath(QStringLiteral("qrc:/"));
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->resize(900, 600);
    m_view->setSource(QUrl(QStringLiteral("qrc:/Orbel/RoomWebView.qml")));
    // The error list may be empty even without a root object, so it is checked before first() is
    // called on it.
    QVERIFY2(m_view->rootObject(), qPrintable(m_view->errors().isEmpty() ? QString() : m_view->errors().first().toString()));
    // value() gives null when the property is missing or of another type, which the check below
    // catches for both.
    m_bridge = m_view->rootObject()->property("bridge").value<RoomBridge *>();
    m_web = m_view->rootObject()->property("view").value<QQuickItem *>();
    QVERIFY(m_bridge && m_web);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    // The page is up once its frame of another origin has started knocking.
    QTRY_VERIFY_WITH_TIMEOUT(!recorded(QStringLiteral("visitor")).isEmpty(), 30000);
}

void RoomBridgeTest::runScript(const QString &script)
{
    // Called by name, as the web view is known here only as a QQuickItem. Nothing comes back,
    // neither a result nor a script error, so callers wait for an effect of the script.
    QMetaObject::invokeMethod(m_web, "runJavaScript", Q_ARG(QString, script));
}

QList<QJsonObject> RoomBridgeTest::recorded(const QString &kind) const
{
    return roomPageRecord(*m_standin, kind);
}

QJsonObject RoomBridgeTest::lastUpdate() const
{
    const QList<QJsonObject> updates = recorded(QStringLiteral("update"));
    // Without any update this is an empty object, whose values read as false, 0 or an empty text.
    // Tests therefore wait for the number of updates before they look inside.
    return updates.isEmpty() ? QJsonObject() : updates.last().value(QStringLiteral("state")).toObject();
}

void RoomBridgeTest::ready()
{
    runScript(QStringLiteral("standinRoom.ready()"));
    QTRY_VERIFY_WITH_TIMEOUT(m_bridge->ready(), 10000);
    // Exactly one update, which the later counts build on: after one more state is sent, a test
    // expects 2. This also holds for tests that push no state of their own.
    QTRY_COMPARE_WITH_TIMEOUT(recorded(QStringLiteral("update")).size(), 1, 10000);
}

// A frame counts as the room when its address is the backend's own room page or lies below it. The
// rows probe the borders: a path that goes on without a slash ("embedded"), a host in capitals,
// another host, and a backend that itself lives under a path.
void RoomBridgeTest::pageUrlAndFrameCheck_data()
{
    QTest::addColumn<QString>("api");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");

    const QString api = QStringLiteral("https://api.orbel.test");
    QTest::newRow("the room page") << api << "https://api.orbel.test/room/embed" << true;
    QTest::newRow("with a trailing slash") << api << "https://api.orbel.test/room/embed/" << true;
    QTest::newRow("a page under it") << api << "https://api.orbel.test/room/embed/deep/page?x=1" << true;
    QTest::newRow("host in capitals") << api << "https://API.Orbel.TEST/room/embed" << true;
    QTest::newRow("a path that only begins alike") << api << "https://api.orbel.test/room/embedded" << false;
    QTest::newRow("the room folder") << api << "https://api.orbel.test/room" << false;
    QTest::newRow("another host") << api << "https://cdn.orbel.test/room/embed" << false;
    // Frame and backend agree here, and it is still refused: plain http is accepted only for a
    // backend on this machine, as the two local rows show.
    QTest::newRow("http to a remote backend") << "http://api.orbel.test" << "http://api.orbel.test/room/embed" << false;
    QTest::newRow("http on localhost for another backend") << api << "http://localhost/room/embed" << false;
    QTest::newRow("http to a local backend") << "http://localhost:8080" << "http://localhost:8080/room/embed" << true;
    QTest::newRow("http to a loopback backend") << "http://127.0.0.1:48100" << "http://127.0.0.1:48100/room/embed" << true;
    QTest::newRow("another scheme") << api << "ftp://api.orbel.test/room/embed" << false;
    QTest::newRow("no address") << api << "" << false;
    QTest::newRow("no host") << api << "file:///room/embed" << false;
    QTest::newRow("backend without a host") << "/relative" << "https://api.orbel.test/room/embed" << false;
    QTest::newRow("backend under a path") << "https://orbel.test/v2" << "https://orbel.test/v2/room/embed" << true;
    // The path of the backend is part of the check: with a backend at /v2, the same host's
    // /room/embed is a foreign page.
    QTest::newRow("the root room under a path") << "https://orbel.test/v2" << "https://orbel.test/room/embed" << false;
    QTest::newRow("backend under a path with a slash") << "https://orbel.test/v2/" << "https://orbel.test/v2/room/embed/x" << true;
}

void RoomBridgeTest::pageUrlAndFrameCheck()
{
    QFETCH(QString, api);
    QFETCH(QString, address);
    QFETCH(bool, accepted);
    const QUrl apiUrl(api);
    QCOMPARE(RoomBridge::isRoomFrame(QUrl(address), apiUrl), accepted);
}

// The slash at the end of the backend's address makes no difference: /v2 and /v2/ both give
// /v2/room/embed, with no doubled slash.
void RoomBridgeTest::pageUrl_data()
{
    QTest::addColumn<QString>("api");
    QTest::addColumn<QString>("page");
    QTest::newRow("bare host") << "https://api.orbel.test" << "https://api.orbel.test/room/embed";
    QTest::newRow("loopback with a port") << "http://127.0.0.1:48100" << "http://127.0.0.1:48100/room/embed";
    QTest::newRow("under a path") << "https://orbel.test/v2" << "https://orbel.test/v2/room/embed";
    QTest::newRow("under a path with a slash") << "https://orbel.test/v2/" << "https://orbel.test/v2/room/embed";
}

void RoomBridgeTest::pageUrl()
{
    QFETCH(QString, api);
    QFETCH(QString, page);
    QCOMPARE(RoomBridge::pageUrl(QUrl(api)), QUrl(page));
    // The two functions have to agree, or the bridge would not recognise the page it opened
    // itself.
    QVERIFY(RoomBridge::isRoomFrame(QUrl(page), QUrl(api)));
}

void RoomBridgeTest::nothingBeforeReadyThenTheWholeStateOnce()
{
    open();
    // Of the states pushed before "ready" only the last one counts: the page gets a single update
    // with progress 0.2 and playing true, and never sees 0.1.
    m_bridge->push(stateWith(false, 0.1));
    m_bridge->push(stateWith(true, 0.2));
    QVERIFY(!m_bridge->ready());
    QVERIFY(recorded(QStringLiteral("update")).isEmpty());

    ready();
    const QJsonObject state = lastUpdate();
    QCOMPARE(state.value("playing").toBool(), true);
    QCOMPARE(state.value("progress").toDouble(), 0.2);
    QCOMPARE(state.value("vinyl").toString(), QStringLiteral("classic"));
    QCOMPARE(state.value("disabled").toBool(), false);
    // The shelf is sent as an object even when nothing was put on it.
    QVERIFY(state.value("shelf").isObject());
}

void RoomBridgeTest::equalStatesAreNotSentAgain()
{
    open();
    m_bridge->push(stateWith(true, 0.5));
    ready();
    // Both equal the state that ready() has just delivered, so only 0.75 goes out: two updates in
    // all.
    m_bridge->push(stateWith(true, 0.5));
    m_bridge->push(stateWith(true, 0.5));
    m_bridge->push(stateWith(true, 0.75));
    QTRY_COMPARE_WITH_TIMEOUT(recorded(QStringLiteral("update")).size(), 2, 10000);
    QCOMPARE(lastUpdate().value("progress").toDouble(), 0.75);
    // A sentinel through the page proves nothing else was on its way.
    runScript(QStringLiteral("standinRoom.send('toggle')"));
    // The page's own "ready" is the first recorded post, so the sentinel is the second.
    QTRY_COMPARE_WITH_TIMEOUT(recorded(QStringLiteral("post")).size(), 2, 10000);
    QCOMPARE(recorded(QStringLiteral("update")).size(), 2);
}

void RoomBridgeTest::aReloadGetsTheWholeStateAgain()
{
    open();
    m_bridge->push(stateWith(true, 0.5));
    ready();
    // Without this, the frame's entry from open() would end the next wait at once, and the count
    // of updates would start at 1 instead of 0.
    m_standin->clearRequests();
    runScript(QStringLiteral("location.reload()"));
    QTRY_VERIFY_WITH_TIMEOUT(!recorded(QStringLiteral("visitor")).isEmpty(), 20000);
    // Checked before the new page says "ready": what the bridge knew about the old page must not
    // carry over.
    QVERIFY(!m_bridge->loaded());
    runScript(QStringLiteral("standinRoom.ready()"));
    // The reloaded page gets the state again, though it equals the last one sent.
    QTRY_COMPARE_WITH_TIMEOUT(recorded(QStringLiteral("update")).size(), 1, 10000);
    QCOMPARE(lastUpdate().value("progress").toDouble(), 0.5);
    QVERIFY(m_bridge->ready());
}

void RoomBridgeTest::textsArriveIntact()
{
    open();
    RoomState state = stateWith(false, 0);
    // Holds what could break a text on its way through a script: both kinds of quotes,
    // backslashes, a closing script tag, a line separator (U+2028) and a character outside the
    // 16-bit range. The backslash followed by u0041 is six plain characters and must not arrive as
    // "A".
    const QString title = QStringLiteral("L'été \\ d'\\'hier \"bis\" </script> \\u0041 \u2028 😀");
    state.cover = QStringLiteral("https://img.test/c'over\\.png");
    state.vinyl = QStringLiteral("it's\\mine");
    state.shelf.albums.append(RoomShelfItem{QStringLiteral("spotify:album:a'b"), title, QStringLiteral("sub\\'"), std::nullopt});
    m_bridge->push(state);
    ready();
    const QJsonObject received = lastUpdate();
    const QJsonObject item = received.value("shelf").toObject().value("albums").toArray().first().toObject();
    QCOMPARE(item.value("title").toString(), title);
    QCOMPARE(item.value("subtitle").toString(), QStringLiteral("sub\\'"));
    QCOMPARE(item.value("source").toString(), QStringLiteral("spotify:album:a'b"));
    QCOMPARE(received.value("cover").toString(), *state.cover);
    QCOMPARE(received.value("vinyl").toString(), state.vinyl);
}

// An optional value that is not set has no key at all, instead of a null. QJsonObject::keys() is
// sorted, so the expected lists are in alphabetical order.
void RoomBridgeTest::absentValuesAreLeftOut()
{
    open();
    RoomState state = stateWith(false, 0);
    state.shelf.albums.append(RoomShelfItem{"deezer:album:1", "A", "B", std::nullopt});
    state.shelf.playlists.append(RoomShelfItem{"deezer:playlist:2", "C", "D", QStringLiteral("https://img.test/p.png")});
    m_bridge->push(state);
    ready();
    const QJsonObject received = lastUpdate();
    QVERIFY(!received.contains("cover"));
    const QJsonObject shelf = received.value("shelf").toObject();
    QCOMPARE(shelf.keys(), QStringList({"albums", "playlists"}));
    QCOMPARE(shelf.value("albums").toArray().first().toObject().keys(), QStringList({"source", "subtitle", "title"}));
    QCOMPARE(shelf.value("playlists").toArray().first().toObject().value("artworkUrl").toString(),
             QStringLiteral("https://img.test/p.png"));
    // "reduced" is there although no test value was set for it: only the empty cover is left out.
    QCOMPARE(received.keys(), QStringList({"disabled", "playing", "progress", "reduced", "shelf", "vinyl"}));
}

void RoomBridgeTest::aProgressThatIsNoNumberIsNeverSent()
{
    open();
    m_bridge->push(stateWith(true, 0.25));
    ready();
    // NaN is not equal to itself, so a plain comparison would take each of these for a new state,
    // and JSON has no way to write it. The state last sent stays the one with 0.25.
    m_bridge->push(stateWith(true, qQNaN()));
    m_bridge->push(stateWith(true, qQNaN()));
    QCOMPARE(m_bridge->sent()->progress, 0.25);
    m_bridge->push(stateWith(true, 0.3));
    // One update from ready() and one for 0.3; the two pushes between them added none.
    QTRY_COMPARE_WITH_TIMEOUT(recorded(QStringLiteral("update")).size(), 2, 10000);
    QCOMPARE(lastUpdate().value("progress").toDouble(), 0.3);
}

// Each script runs in the page, and the actions are the texts the room should receive, in order.
void RoomBridgeTest::messagesFromThePage_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("actions");
    QTest::newRow("the next button") << "document.getElementById('next').click()" << QStringList{"next"};
    QTest::newRow("the toggle button") << "document.getElementById('toggle').click()" << QStringList{"toggle"};
    QTest::newRow("the previous button") << "document.getElementById('previous').click()" << QStringList{"previous"};
    QTest::newRow("a shelf item") << "document.querySelector('.item').click()" << QStringList{"play:deezer:album:7"};
    // The match with "ready" is exact: with a space after it, it is passed on like any other text,
    // and capitals are kept.
    QTest::newRow("any other text goes to the room")
        << "standinRoom.send('ready '); standinRoom.send('Next')" << QStringList{"ready ", "Next"};
    // Only texts count as messages. The valid "toggle" comes last, so when it arrives alone the
    // three before it have been dropped.
    QTest::newRow("a number or an object is not a message")
        << "standinRoom.send(5); standinRoom.send({a: 1}); standinRoom.send(['next']); standinRoom.send('toggle')"
        << QStringList{"toggle"};
}

void RoomBridgeTest::messagesFromThePage()
{
    QFETCH(QString, script);
    QFETCH(QStringList, actions);
    open();
    RoomState state = stateWith(false, 0);
    // Gives the page an item to click; its source comes back behind "play:", as
    // play:deezer:album:7.
    state.shelf.albums.append(RoomShelfItem{"deezer:album:7", "Sept", "", std::nullopt});
    m_bridge->push(state);
    ready();
    // Created after ready(), so that it counts only what the script sends.
    QSignalSpy spy(m_bridge, &RoomBridge::action);
    runScript(script);
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), actions.size(), 10000);
    QStringList received;
    for (const auto &arguments : spy)
        received.append(arguments.first().toString());
    QCOMPARE(received, actions);
    // Messages from the page do not make the bridge send its state again.
    QCOMPARE(recorded(QStringLiteral("update")).size(), 1);
}

void RoomBridgeTest::foreignFrameIsNotHeard()
{
    open();
    QSignalSpy spy(m_bridge, &RoomBridge::action);
    // The frame of another origin has tried its own handler, the parent's and the channel itself.
    QTRY_VERIFY_WITH_TIMEOUT(recorded(QStringLiteral("visitor")).size() >= 4, 20000);
    // One outcome for each way the frame tried; a later try by the same way replaces the earlier
    // one.
    QHash<QString, QString> outcomes;
    for (const QJsonObject &entry : recorded(QStringLiteral("visitor")))
        outcomes.insert(entry.value("via").toString(), entry.value("outcome").toString());
    QCOMPARE(outcomes.value("own handler"), QStringLiteral("absent"));
    QCOMPARE(outcomes.value("parent handler"), QStringLiteral("refused"));
    // Only asks that the channel was tried, not how the try ended: whether anything got through is
    // decided by the spy below.
    QVERIFY2(outcomes.contains("channel"), qPrintable(QStringList(outcomes.keys()).join(',')));

    // The page's own message after those arrives; none of the frame's did.
    runScript(QStringLiteral("standinRoom.send('toggle')"));
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, 10000);
    // Leaves time for a message of the frame that might come in after the page's own.
    QTest::qWait(300);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().first().toString(), QStringLiteral("toggle"));
    QVERIFY(!m_bridge->ready());   // its "ready" was not heard either
}

// An empty script stands for a real mouse click. Only that one opens the link outside the app; a
// click made by script or a changed location leads nowhere.
void RoomBridgeTest::mainFrameStaysOnTheRoom_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("openedExternally");
    QTest::newRow("a link the user clicks") << "" << true;
    QTest::newRow("the page clicks its link") << "document.getElementById('away').click()" << false;
    QTest::newRow("the page sends itself away") << "location.href = document.getElementById('away').href" << false;
}

void RoomBridgeTest::mainFrameStaysOnTheRoom()
{
    QFETCH(QString, script);
    QFETCH(bool, openedExternally);
    open();
    ready();
    const QUrl room = RoomBridge::pageUrl();
    // Aims at the page's link near the bottom right corner: in the 900 by 600 window this is the
    // point (840, 588).
    if (script.isEmpty())
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, QPoint(m_view->width() - 60, m_view->height() - 12));
    else
        runScript(script);
    if (openedExternally) {
        QTRY_COMPARE_WITH_TIMEOUT(m_openedExternally.size(), 1, 10000);
        QCOMPARE(m_openedExternally.first().path(), QStringLiteral("/web/away"));
    }
    // A sentinel through the page proves it is still the room page, still heard.
    QSignalSpy spy(m_bridge, &RoomBridge::action);
    runScript(QStringLiteral("standinRoom.send('toggle')"));
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, 10000);
    QCOMPARE(m_web->property("url").toUrl(), room);
    // The address may not even be requested: a page that was loaded and then left again would pass
    // the check of the url above, but not this one.
    for (const RecordedRequest &request : m_standin->requests(QStringLiteral("backend")))
        QVERIFY2(request.path() != "/web/away", "the other origin was never loaded");
    // Comes after the sentinel's round trip, so an address handed out late has had time to show
    // up.
    if (!openedExternally)
        QVERIFY(m_openedExternally.isEmpty());
}

void RoomBridgeTest::enteringFullScreenSendsOneResize()
{
    open();
    ready();
    m_view->setWindowStates(Qt::WindowFullScreen);
    QTRY_COMPARE_WITH_TIMEOUT(recorded(QStringLiteral("resize")).size(), 1, 10000);
    // Leaving full screen again must not send a second resize, which the final count checks.
    m_view->setWindowStates(Qt::WindowNoState);
    runScript(QStringLiteral("standinRoom.send('toggle')"));
    // The page's "ready" and this sentinel make two posts; a resize sent before the sentinel would
    // normally be recorded by now, and the short wait after it allows for a late one.
    QTRY_COMPARE_WITH_TIMEOUT(recorded(QStringLiteral("post")).size(), 2, 10000);
    QTest::qWait(200);
    QCOMPARE(recorded(QStringLiteral("resize")).size(), 1);
}

void RoomBridgeTest::profileLivesWithTheRoom()
{
    // Compared with the count before opening rather than with 0, since the count is shared by the
    // whole process.
    const int before = RoomBridge::liveProfiles();
    open();
    QCOMPARE(RoomBridge::liveProfiles(), before + 1);
    m_view.reset();
    // Polled, because the profile may go a little later than the view that used it.
    QTRY_COMPARE(RoomBridge::liveProfiles(), before);
}

int main(int argc, char **argv)
{
    RendererChoice::prepareBeforeApplication();
    WebEngine::prepareBeforeApplication();
    QGuiApplication app(argc, argv);
    RendererChoice::choose();
    RoomBridgeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_RoomBridge.moc"
