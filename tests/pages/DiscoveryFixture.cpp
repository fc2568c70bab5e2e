#include "DiscoveryFixture.h"

#include "common/MemoryStorage.h"

#include "account/Session.h"
#include "core/Config.h"
#include "core/Defaults.h"
#include "core/HostedClient.h"
#include "core/Keychain.h"
#include "core/KeychainMemory.h"

#include <QJsonArray>
#include <QQmlComponent>
#include <QQmlContext>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <qcoro/qcorotask.h>

DiscoveryFixture::DiscoveryFixture()
    : m_keychain(std::make_shared<KeychainMemory>())
{
    Config::setDictionaryForTesting(standin.configDictionary());
    setKeychainBackendForTesting(m_keychain);
    // The library stays as the test set it up: no sync starts on sign-in.
    Defaults::standard().setValue(QStringLiteral("autoSync"), false);
}

// The session would otherwise be destroyed as a member, after this body, and so outlive the hosted
// client and keychain backend that are taken away here.
DiscoveryFixture::~DiscoveryFixture()
{
    session.reset();
    setHostedClientForTesting(nullptr);
    setKeychainBackendForTesting(nullptr);
}

bool DiscoveryFixture::signIn(const QStringList &linked, const QJsonArray &rows)
{
    user = standin.createUser(linked, QStringLiteral("Camille"));
    // The rows can only be given an owner once the user exists; insert also replaces a "user_id"
    // the caller set. They go in before the session starts, so its first library load finds them.
    if (!rows.isEmpty()) {
        QJsonArray owned;
        for (const QJsonValue &row : rows) {
            QJsonObject object = row.toObject();
            object.insert(QStringLiteral("user_id"), user.id);
            owned.append(object);
        }
        standin.insertRows(QStringLiteral("library_items"), owned);
    }
    // A fresh hosted client, so that the new session starts signed out like a first launch.
    session.reset();
    setHostedClientForTesting(std::make_unique<HostedClient>(standin.url(QStringLiteral("hosted")), Standin::publicKey(),
                                                             std::make_shared<MemoryStorage>()));
    session = std::make_unique<Session>();
    session->start();
    if (!QTest::qWaitFor([&] { return session->state() == Session::State::signedOut; }, 10000))
        return false;
    // The user is passed by value, so the coroutine keeps its own copy of the tokens while it is
    // suspended. An exception becomes false, which signIn passes on as a plain failure.
    auto setSession = [](StandinUser user) -> QCoro::Task<bool> {
        try {
            co_await hostedClient().setSession(user.accessToken, user.refreshToken);
            co_return true;
        } catch (...) {
            co_return false;
        }
    };
    if (!QCoro::waitFor(setSession(user)))
        return false;
    // The signed-in state alone is not enough, because the library may still be loading then.
    return QTest::qWaitFor([&] { return session->state() == Session::State::signedIn && session->libraryLoaded(); }, 10000);
}

QJsonObject DiscoveryFixture::libraryRow(const QString &kind, const QString &id, const QString &title,
                                         const QString &subtitle, int position, const QString &provider)
{
    QJsonObject row{{QStringLiteral("provider"), provider}, {QStringLiteral("kind"), kind},
                    {QStringLiteral("provider_item_id"), id}, {QStringLiteral("title"), title},
                    {QStringLiteral("subtitle"), subtitle}, {QStringLiteral("position"), position}};
    // "saved_track" gets an album and 200000 ms (3 min 20 s); "album" and "playlist" do not end in
    // "_track" and get neither.
    if (kind.endsWith(QLatin1String("_track"))) {
        row.insert(QStringLiteral("album"), QStringLiteral("Album ") + id);
        row.insert(QStringLiteral("duration_ms"), 200000);
    }
    return row;
}

QList<RecordedRequest> DiscoveryFixture::backendRequests(const QByteArray &path) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest &request : standin.requests(QStringLiteral("backend"))) {
        if (request.path() == path)
            matching.append(request);
    }
    return matching;
}

// The user and the session are left alone, so one sign-in can serve a whole test class.
void DiscoveryFixture::reset()
{
    standin.clearFaults();
    standin.setSettings(QJsonObject{{QStringLiteral("searchDelayMs"), QJsonObject{}}});
    standin.clearRequests();
}

PageWindow::PageWindow(QObject *session, QObject *player, QObject *router)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.rootContext()->setContextProperty(QStringLiteral("testSession"), session);
    engine.rootContext()->setContextProperty(QStringLiteral("testPlayer"), player);
    engine.rootContext()->setContextProperty(QStringLiteral("testRouter"), router);
    window.resize(1000, 900);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qWarning("the test window was not exposed");
}

PageWindow::~PageWindow()
{
    m_item.reset();
}

// The new item is created before the old one is deleted, and the window keeps ownership. A
// returned pointer is valid until the next call or the window's end.
QQuickItem *PageWindow::make(const QByteArray &qml)
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Orbel\n" + qml, QUrl(QStringLiteral("qrc:/pages-test/View.qml")));
    m_item.reset(qobject_cast<QQuickItem *>(component.create()));
    if (!m_item) {
        qWarning() << component.errorString();
        return nullptr;
    }
    // Without a visual parent the item would exist but never be drawn or receive clicks.
    m_item->setParentItem(window.contentItem());
    return m_item.get();
}

void PageWindow::settle()
{
    // One frame lays out what changed; an animation may keep asking for more, so one is enough.
    if (QQuickTest::qIsPolishScheduled(&window)) {
        // The spy is connected before the update is asked for, so the frame can't slip by. Running
        // out of the 1000 ms is not a failure.
        QSignalSpy frame(&window, &QQuickWindow::frameSwapped);
        window.update();
        frame.wait(1000);
    }
}

void PageWindow::click(QQuickItem *item)
{
    settle();   // positioners place their items at the next polish
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
}

QList<QQuickItem *> PageWindow::findAll(QQuickItem *root, const QString &objectName)
{
    QList<QQuickItem *> found;
    if (!root)
        return found;
    if (root->objectName() == objectName)
        found.append(root);
    for (QQuickItem *child : root->childItems())
        found += findAll(child, objectName);
    return found;
}

QList<QQuickItem *> PageWindow::instancesOf(QQuickItem *root, const QByteArray &type)
{
    QList<QQuickItem *> found;
    if (!root)
        return found;
    // Qt names the class of a type written in QML after its file plus a suffix: "Card" matches
    // "Card_QMLTYPE_7", but not "CardRow_QMLTYPE_7".
    const QByteArray name = root->metaObject()->className();
    if (name == type || name.startsWith(type + "_QMLTYPE_"))
        found.append(root);
    for (QQuickItem *child : root->childItems())
        found += instancesOf(child, type);
    return found;
}

QQuickItem *PageWindow::find(QQuickItem *root, const QString &objectName)
{
    const QList<QQuickItem *> found = findAll(root, objectName);
    return found.isEmpty() ? nullptr : found.first();
}

bool PageWindow::shows(QQuickItem *root, const QString &objectName)
{
    for (QQuickItem *item : findAll(root, objectName)) {
        if (item->isVisible())
            return true;
    }
    return false;
}

QString PageWindow::text(QQuickItem *root, const QString &objectName)
{
    QQuickItem *item = find(root, objectName);
    return item ? item->property("text").toString() : QString();
}

QStringList PageWindow::shownTexts(QQuickItem *root)
{
    QStringList texts;
    // An invisible item ends the walk for its whole branch, as its children can't be visible
    // either.
    if (!root || !root->isVisible())
        return texts;
    if (root->inherits("QQuickText"))
        texts.append(root->property("text").toString());
    for (QQuickItem *child : root->childItems())
        texts += shownTexts(child);
    return texts;
}
