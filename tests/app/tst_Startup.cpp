// The way to the first frame: the real application reaches it with neither the media backend nor
// Qt WebEngine loaded (both come later, when something needs them), and every QML file of every
// module of the build is compiled ahead of time.
#include "common/AppFixture.h"
#include "common/BuildPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <memory>

class StartupTest : public AppFixture
{
    Q_OBJECT

private slots:
    void firstFrameComesBeforeMediaAndWeb();
    void softwareRendererLeavesOpenGLOut();
    void everyQmlFileIsCompiledAheadOfTime();
};

void StartupTest::firstFrameComesBeforeMediaAndWeb()
{
    AppRun app(standin(), QJsonObject{{"onboardingFinished", true}});
    QVERIFY(app.started());
    QCOMPARE(app.waitFor("first-frame-loaded", 60000), QByteArray("first-frame-loaded none"));
    // Everything that waited for the frame then runs: the session signs in and the main window
    // shows...
    QVERIFY2(!app.waitFor("view main", 60000).isEmpty(), app.stderrText().constData());
    // ...and the splash has played its clip without the media backend, which waits for something
    // to play.
    app.send("loaded");
    QCOMPARE(app.waitFor("loaded", 10000), QByteArray("loaded none"));
}

// Where OpenGL is a software rasteriser (Xvfb's llvmpipe), the renderer is chosen by asking it in a
// child process, or not at all on a machine without a graphics device: the window is drawn by the
// software scene graph and the program itself never loads the OpenGL implementation, tens of
// megabytes it would not use.
void StartupTest::softwareRendererLeavesOpenGLOut()
{
    AppRun app(standin(), QJsonObject{{"onboardingFinished", true}}, {QStringLiteral("ORBEL_RENDERER=")});
    QVERIFY(app.started());
    QVERIFY(!app.waitFor("first-frame-loaded", 60000).isEmpty());
    app.send("renderer");
    const QByteArray line = app.waitFor("renderer", 10000);
    if (!line.contains(" gl=llvmpipe") && !line.contains(" gl=softpipe") && !line.endsWith(" gl=-"))
        QSKIP(qPrintable("OpenGL is not a software rasteriser here: " + line));
    QVERIFY2(line.startsWith("renderer software ") && line.contains(" opengl-loaded=0 "), line.constData());
}

void StartupTest::everyQmlFileIsCompiledAheadOfTime()
{
    // What the build compiled: the resource paths that each module's generated cache loader knows.
    QSet<QString> compiled;
    const QRegularExpression entry(QStringLiteral(R"re(resourcePathToCachedUnit\.insert\(QStringLiteral\("([^"]+)"\))re"));
    QDirIterator loaders(BuildPaths::buildDir(), {QStringLiteral("*_qmlcache_loader.cpp")}, QDir::Files | QDir::Hidden,
                         QDirIterator::Subdirectories);
    while (loaders.hasNext()) {
        QFile file(loaders.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (const auto &match : entry.globalMatch(text))
            compiled.insert(match.captured(1));
    }

    // What the modules hold: every file that each module's qmldir names, under its resource prefix.
    QStringList modules;
    QStringList missing;
    QDirIterator qmldirs(BuildPaths::buildDir() + QStringLiteral("/qml"), {QStringLiteral("qmldir")}, QDir::Files,
                         QDirIterator::Subdirectories);
    while (qmldirs.hasNext()) {
        QFile file(qmldirs.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString prefix;
        QStringList files;
        for (const QByteArray &raw : file.readAll().split('\n')) {
            const QStringList words = QString::fromUtf8(raw).split(u' ', Qt::SkipEmptyParts);
            if (words.size() == 2 && words[0] == QLatin1String("module"))
                modules << words[1];
            else if (words.size() == 2 && words[0] == QLatin1String("prefer"))
                prefix = words[1].mid(1); // ":/Orbel/" → "/Orbel/"
            else if (!words.isEmpty() && QRegularExpression(QStringLiteral(R"(\.(qml|js|mjs)$)")).match(words.last()).hasMatch())
                files << words.last();
        }
        QVERIFY2(!prefix.isEmpty(), qPrintable(file.fileName() + QStringLiteral(": no resource prefix")));
        for (const QString &name : files) {
            if (!compiled.contains(prefix + name))
                missing << prefix + name;
        }
    }
    QVERIFY2(modules.contains(QStringLiteral("Orbel")), qPrintable(modules.join(u' ')));

    // And the application's own module as this program links it: no QML file outside the build's
    // list slipped into its resources.
    QDirIterator resources(QStringLiteral(":/Orbel"), {QStringLiteral("*.qml"), QStringLiteral("*.mjs")}, QDir::Files);
    while (resources.hasNext()) {
        const QString path = resources.next().mid(1);
        if (!compiled.contains(path))
            missing << path;
    }
    missing.removeDuplicates();
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not compiled ahead of time: ") + missing.join(u' ')));
}

QTEST_GUILESS_MAIN(StartupTest)
#include "tst_Startup.moc"
