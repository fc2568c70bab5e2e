// Every view of the application is reached by its type from the application's root document, so
// compiling that document resolves them all: a view that is missing or does not compile fails
// here, named in the message.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <qcoro/qcoroqml.h>

Q_IMPORT_QML_PLUGIN(OrbelPlugin)

class ViewTreeTest : public QObject
{
    Q_OBJECT

private slots:
    void everyViewResolves_data();
    void everyViewResolves();
};

void ViewTreeTest::everyViewResolves_data()
{
    QTest::addColumn<QString>("document");
    QTest::newRow("the application window") << "qrc:/Orbel/Main.qml";
}

void ViewTreeTest::everyViewResolves()
{
    QFETCH(QString, document);
    QQmlEngine engine;
    QCoro::Qml::registerTypes();
    engine.addImportPath(QStringLiteral("qrc:/"));
    // Compiled, not created: nothing runs, every type it names (and they theirs) is resolved.
    QQmlComponent component(&engine, QUrl(document));
    QTRY_VERIFY(!component.isLoading());
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
}

QTEST_MAIN(ViewTreeTest)
#include "tst_ViewTree.moc"
