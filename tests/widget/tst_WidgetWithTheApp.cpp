// The widget beside the real application against orbel-standin, on the application's session
// bus and reading its app-group store: a track the app starts reaches the widget through the
// reload signal, the widget's own buttons drive the app's player, and a quit leaves it paused.

#include "common/AppFixture.h"

#include "WidgetHost.h"
#include "WidgetImages.h"
#include "WidgetPlacements.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QJsonArray>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

Q_IMPORT_QML_PLUGIN(OrbelWidgetPlugin)

namespace {

QQuickItem *visibleNamed(QQuickItem *item, const QString &name)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = visibleNamed(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

class WidgetWithTheAppTest : public AppFixture
{
    Q_OBJECT

public:
    WidgetWithTheAppTest()
        : AppFixture(QJsonObject{{"newDeviceProviders", QJsonArray{"deezer"}}})
    {
    }

private slots:
    void buttonsDriveThePlayerAndChangesComeBack();
};

void WidgetWithTheAppTest::buttonsDriveThePlayerAndChangesComeBack()
{
    AppRun app(standin(), mainWindowSettings());
    QVERIFY(app.reaches("main"));

    // This process is the widget host of the app's session: its bus and its app-group store.
    const QString bus = app.busAddress(10000);
    QVERIFY(!bus.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.toUtf8());
    qputenv("XDG_CONFIG_HOME", app.configFolder().toUtf8());
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    QTRY_VERIFY_WITH_TIMEOUT(
        QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.mpris.MediaPlayer2.orbel")),
        10000);

    QTemporaryDir dir;
    auto *images = new WidgetImages;
    WidgetPlacements placements(dir.filePath(QStringLiteral("placements.json")));
    placements.setFamily(QStringLiteral("main"), WidgetFamily::large);
    WidgetHost host(std::make_shared<Provider>(), placements, QStringLiteral("main"), images);
    QQmlApplicationEngine engine;
    engine.addImageProvider(QLatin1String(WidgetImages::providerId), images);
    engine.setInitialProperties({{QStringLiteral("host"), QVariant::fromValue(&host)}});
    engine.load(QUrl(QStringLiteral("qrc:/OrbelWidget/WidgetWindow.qml")));
    QVERIFY(!engine.rootObjects().isEmpty());
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(host.listen());
    host.start();
    const auto entry = [&host](const char *key) { return host.entryMap().value(QLatin1String(key)); };
    QTRY_VERIFY_WITH_TIMEOUT(host.requests() >= 1 && !entry("hasState").toBool(), 10000);

    // The app starts the first liked song: the widget hears of it through the reload signal.
    QVERIFY(app.libraryLoaded());
    QVERIFY(app.clickWhenShown("navLibrary4"));
    QVERIFY(app.clickWhenShown("number"));
    QTRY_VERIFY_WITH_TIMEOUT(entry("hasState").toBool(), 60000);
    const QString first = entry("title").toString();
    QVERIFY(!first.isEmpty());

    const auto press = [&](const char *name) {
        QQuickItem *button = visibleNamed(window->contentItem(), QLatin1String(name));
        QVERIFY2(button, name);
        QTest::mouseClick(window, Qt::LeftButton, {}, button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    };
    // The widget's next button moves the app on; the new track comes back to the widget.
    press("nextButton");
    QTRY_VERIFY_WITH_TIMEOUT(entry("title").toString() != first, 60000);
    const QString second = entry("title").toString();

    // Shuffle flips in the app and comes back lit.
    const bool shuffled = entry("shuffle").toBool();
    press("shuffleButton");
    QTRY_COMPARE_WITH_TIMEOUT(entry("shuffle").toBool(), !shuffled, 60000);

    QCOMPARE(entry("title").toString(), second);

    // The app quits while the track plays: the widget is left with it paused.
    QTRY_VERIFY_WITH_TIMEOUT(entry("playing").toBool(), 60000);
    app.send("quit");
    QTRY_VERIFY_WITH_TIMEOUT(!entry("playing").toBool(), 60000);
    QCOMPARE(entry("title").toString(), second);
}

QTEST_MAIN(WidgetWithTheAppTest)
#include "tst_WidgetWithTheApp.moc"
