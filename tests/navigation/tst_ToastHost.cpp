// The toasts' host in a window, its animations on a clock the test turns: cards come in, leave and
// close up as the list changes, never rebuilt, so an "Annuler" pressed while another toast comes or
// goes still undoes its own; nothing moves under reduced motion; a long message is cut at two
// lines. Screenshots of the cards mid-way.
#include "common/Screenshots.h"
#include "common/ViewWindow.h"

#include "core/Defaults.h"
#include "navigation/Toaster.h"

#include <QAnimationDriver>
#include <QPointer>
#include <QQuickItemGrabResult>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(OrbelPlugin)

namespace {

// Qt Quick's animations advance only when the test says, by the time it says. Like Qt's own
// driver it counts from its start: animations (re)start it whenever they begin after a pause.
class SteppedClock : public QAnimationDriver
{
public:
    SteppedClock()
    {
        connect(this, &QAnimationDriver::started, this, [this] { m_now = 0; });
    }
    qint64 elapsed() const override { return m_now; }
    void tick(int ms)
    {
        if (!isRunning())
            return;
        m_now += ms;
        advance();
    }

private:
    qint64 m_now = 0;
};

} // namespace

class ToastHostTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void cardsComeAndGoWithTheirTransition_data();
    void cardsComeAndGoWithTheirTransition();
    void undoPressedWhileAnotherToastComesOrGoes_data();
    void undoPressedWhileAnotherToastComesOrGoes();
    void longMessageIsCutAtTwoLines();
    void screenshotsMidTransition_data();
    void screenshotsMidTransition();

private:
    struct Host
    {
        ViewWindow window;
        Toaster toaster;
        QQuickItem *view = nullptr;
    };
    std::unique_ptr<Host> makeHost(QSize size = {640, 300});
    // The card of a toast (the slot the list made for it), or null.
    static QQuickItem *cardOf(Host &host, const QString &message);
    Toast post(Host &host, const QString &message, Toast::Kind kind, QStringList *log = nullptr);
    // Frame by frame: the event loop starts what a frame started (animations start from it, and
    // so does this clock) and the list lays out its rows, as before a frame is drawn.
    void step(Host &host, int ms);

    QTemporaryDir m_config;
    SteppedClock m_clock;
};

void ToastHostTest::initTestCase()
{
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    qputenv("ORBEL_REDUCE_MOTION", "0");
    qputenv("ORBEL_COLOR_SCHEME", "light");
    // The software scene graph draws on this thread, so the clock below drives every animation.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    m_clock.install();
}

void ToastHostTest::cleanup()
{
    for (const QString key : {"reduceMotion", "theme", "language"})
        Defaults::standard().remove(key);
}

std::unique_ptr<ToastHostTest::Host> ToastHostTest::makeHost(QSize size)
{
    auto host = std::make_unique<Host>();
    if (!host->window.isExposed())
        return nullptr;
    host->window.setContextProperty(QStringLiteral("testToaster"), &host->toaster);
    host->view = host->window.make(R"(
        Rectangle {
            color: Theme.canvas
            ToastHost { anchors.fill: parent; toaster: testToaster }
        })", size);
    return host->view ? std::move(host) : nullptr;
}

QQuickItem *ToastHostTest::cardOf(Host &host, const QString &message)
{
    QQuickItem *list = host.window.find(QStringLiteral("toastList"));
    if (!list)
        return nullptr;
    const QList<QQuickItem *> delegates = list->property("contentItem").value<QQuickItem *>()->childItems();
    for (QQuickItem *delegate : delegates) {
        const QQuickItem *text = host.window.find(QStringLiteral("toastMessage"), delegate);
        if (text && text->property("text").toString() == message)
            return delegate;
    }
    return nullptr;
}

Toast ToastHostTest::post(Host &host, const QString &message, Toast::Kind kind, QStringList *log)
{
    const Toast toast = Toast::make(message, kind);
    if (log)
        host.toaster.post(toast, [log, message] { log->append(QStringLiteral("undo ") + message); });
    else
        host.toaster.push(toast);
    return toast;
}

void ToastHostTest::step(Host &host, int ms)
{
    QQuickItem *list = host.window.find(QStringLiteral("toastList"));
    for (int done = 0; done < ms; done += 16) {
        QCoreApplication::processEvents();
        if (list)
            list->ensurePolished();
        m_clock.tick(std::min(16, ms - done));
    }
    QCoreApplication::processEvents();
    if (list)
        list->ensurePolished();
}

void ToastHostTest::cardsComeAndGoWithTheirTransition_data()
{
    QTest::addColumn<bool>("reduceMotion");
    QTest::newRow("motion") << false;
    QTest::newRow("reduced motion") << true;
}

void ToastHostTest::cardsComeAndGoWithTheirTransition()
{
    QFETCH(bool, reduceMotion);
    Defaults::standard().setValue(QStringLiteral("reduceMotion"), reduceMotion);
    auto host = makeHost();
    QVERIFY(host);
    post(*host, QStringLiteral("Un"), Toast::TrackAdded);
    post(*host, QStringLiteral("Deux"), Toast::TrackAdded);
    step(*host, 600);
    QPointer<QQuickItem> one = cardOf(*host, QStringLiteral("Un"));
    QQuickItem *two = cardOf(*host, QStringLiteral("Deux"));
    QVERIFY(one && two);
    const qreal firstY = one->y();
    const qreal secondY = two->y();
    QVERIFY(secondY > firstY);

    // A third comes in from the top edge, fading in; the two others stay the same items.
    post(*host, QStringLiteral("Trois"), Toast::TrackAdded);
    step(*host, 100);
    QQuickItem *three = cardOf(*host, QStringLiteral("Trois"));
    QVERIFY(three);
    QCOMPARE(cardOf(*host, QStringLiteral("Un")), one.data());
    QCOMPARE(cardOf(*host, QStringLiteral("Deux")), two);
    if (reduceMotion)
        QCOMPARE(three->opacity(), 1.0);
    else
        QVERIFY2(three->opacity() > 0 && three->opacity() < 1, qPrintable(QString::number(three->opacity())));
    step(*host, 500);
    QCOMPARE(three->opacity(), 1.0);
    const qreal thirdY = three->y();

    // The first leaves towards the top edge, fading out, and the others close up.
    QPointer<QQuickItem> leaving = one;
    host->toaster.expire(host->toaster.toasts().first().id);
    step(*host, 48);
    QCOMPARE(cardOf(*host, QStringLiteral("Deux")), two);
    if (reduceMotion) {
        QCOMPARE(two->y(), firstY);
    } else {
        QVERIFY(leaving);
        QVERIFY2(one->opacity() > 0 && one->opacity() < 1, qPrintable(QString::number(one->opacity())));
        QVERIFY2(one->y() < firstY, qPrintable(QString::number(one->y())));
        QVERIFY2(two->y() < secondY && two->y() > firstY, qPrintable(QString::number(two->y())));
    }
    step(*host, 600);
    QCOMPARE(two->y(), firstY);
    QCOMPARE(three->y(), secondY);
    QVERIFY(thirdY > secondY);
}

void ToastHostTest::undoPressedWhileAnotherToastComesOrGoes_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("another toast comes") << "arrives";
    QTest::newRow("the toast above expires") << "expires";
    QTest::newRow("the toast above is undone") << "undone";
}

void ToastHostTest::undoPressedWhileAnotherToastComesOrGoes()
{
    QFETCH(QString, meanwhile);
    auto host = makeHost();
    QVERIFY(host);
    QStringList log;
    const Toast above = post(*host, QStringLiteral("Playlist supprimée"), Toast::PlaylistDeleted, &log);
    post(*host, QStringLiteral("Titre retiré"), Toast::TrackRemoved, &log);
    step(*host, 600);
    QQuickItem *card = cardOf(*host, QStringLiteral("Titre retiré"));
    QVERIFY(card);
    QQuickItem *undo = host->window.find(QStringLiteral("toastUndo"), card);
    QVERIFY(undo && undo->isVisible());
    // The pointer stays where the button was when it went down.
    const QPoint at = undo->mapToScene(QPointF(undo->width() / 2, undo->height() / 2)).toPoint();
    QTest::mousePress(host->window.window(), Qt::LeftButton, {}, at);
    step(*host, 16);

    if (meanwhile == QLatin1String("arrives"))
        post(*host, QStringLiteral("Ajouté à la playlist"), Toast::TrackAdded);
    else if (meanwhile == QLatin1String("expires"))
        host->toaster.expire(above.id);
    else
        host->toaster.undo(above.id);
    step(*host, 150);   // the list is moving
    QTest::mouseRelease(host->window.window(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();

    QStringList expected{QStringLiteral("undo Titre retiré")};
    if (meanwhile == QLatin1String("undone"))
        expected << QStringLiteral("undo Playlist supprimée");
    QCOMPARE(log, expected);   // once each
    for (const Toast &shown : host->toaster.toasts())
        QVERIFY(shown.message != QLatin1String("Titre retiré"));
}

void ToastHostTest::longMessageIsCutAtTwoLines()
{
    auto host = makeHost();
    QVERIFY(host);
    const QString message = QStringLiteral("La playlist « %1 » n'a pas pu être renommée : vérifie ta connexion, puis réessaie dans un instant.")
                                .arg(QString(60, QLatin1Char('x')));
    post(*host, message, Toast::Failure);
    step(*host, 600);
    QQuickItem *card = cardOf(*host, message);
    QVERIFY(card);
    QQuickItem *text = host->window.find(QStringLiteral("toastMessage"), card);
    QVERIFY(text);
    // As laid out: two lines, and the message did not fit in them.
    QCOMPARE(text->property("lineCount").toInt(), 2);
    QVERIFY(text->property("truncated").toBool());
}

void ToastHostTest::screenshotsMidTransition_data()
{
    addSchemeAndLanguageRows();
}

// PNGs of the cards halfway in and halfway out, for people to look at.
void ToastHostTest::screenshotsMidTransition()
{
    QFETCH(QString, scheme);
    QFETCH(QString, language);
    Defaults::standard().setValue(QStringLiteral("theme"), scheme);
    Defaults::standard().setValue(QStringLiteral("language"), language);
    auto host = makeHost({640, 260});
    QVERIFY(host);
    const bool english = language == QLatin1String("en");
    QStringList log;
    const Toast first = post(*host, english ? QStringLiteral("Playlist deleted") : QStringLiteral("Playlist supprimée"),
                             Toast::PlaylistDeleted, &log);
    post(*host, english ? QStringLiteral("Couldn't rename the playlist “Road trip 2024 — the very long version with every song we sang”: check your connection.")
                        : QStringLiteral("La playlist « Road trip 2024 — la très longue version avec toutes les chansons » n'a pas pu être renommée : vérifie ta connexion."),
         Toast::Failure);
    step(*host, 600);
    post(*host, english ? QStringLiteral("Added to “Focus”") : QStringLiteral("Ajouté à « Focus »"), Toast::TrackAdded);
    step(*host, 120);
    const auto save = [&](const QString &name) {
        const QString file = screenshotFile(name, scheme, language);
        QImage image = host->window.window()->grabWindow();
        QVERIFY(!image.isNull());
        QVERIFY(image.save(file));
        const QString corner = notCanvas(image, QPoint(4, image.height() - 4), scheme);
        QVERIFY2(corner.isEmpty(), qPrintable(corner));
    };
    save(QStringLiteral("toasts-arriving"));
    step(*host, 600);
    host->toaster.expire(first.id);
    step(*host, 150);
    save(QStringLiteral("toasts-leaving"));
}

QTEST_MAIN(ToastHostTest)
#include "tst_ToastHost.moc"
