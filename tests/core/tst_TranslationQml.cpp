// QML bindings that use Tr.t are evaluated again when the language setting changes.
#include "core/Defaults.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

// Pulls the statically linked Orbel module into the test program; without it "import Orbel" could
// find no types.
Q_IMPORT_QML_PLUGIN(OrbelPlugin)

class TranslationQmlTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bindingsFollowTheLanguage();

private:
    QTemporaryDir m_config;
};

void TranslationQmlTest::initTestCase()
{
    QVERIFY(m_config.isValid());
    // Set before the first use of Defaults, so that configuration paths looked up from this
    // variable lead to the temporary directory.
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
}

void TranslationQmlTest::bindingsFollowTheLanguage()
{
    // Gives the first evaluation a known language whatever the machine prefers.
    Defaults::standard().setValue("language", "fr");
    QQmlEngine engine;
    // Lets the engine find the Orbel module among the compiled-in resources.
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml
        import Orbel
        QtObject {
            property string greeting: Tr.t("Bonjour")
            property string step: Tr.t("Étape %@ sur %@", ["2", "4"])
            property string untranslated: Tr.t("Spotify")
            property string count: Tr.t("%@ titres", [12])
            property bool english: Tr.english
            property string locale: Tr.localeName
        }
    )", QUrl("qrc:/tst_TranslationQml.qml"));
    // Declared after the engine and the component, the object is destroyed before them.
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));

    QCOMPARE(object->property("greeting").toString(), "Bonjour");
    QCOMPARE(object->property("step").toString(), "Étape 2 sur 4");
    QCOMPARE(object->property("english").toBool(), false);
    QCOMPARE(object->property("locale").toString(), "fr_FR");

    Defaults::standard().setValue("language", "en");
    // Allows the new evaluation to arrive through the event loop. Once the greeting has changed,
    // the other properties are compared at once.
    QTRY_COMPARE(object->property("greeting").toString(), "Good morning");
    QCOMPARE(object->property("step").toString(), "Step 2 of 4");
    // A text without a table row stays as it is in English too.
    QCOMPARE(object->property("untranslated").toString(), "Spotify");
    QCOMPARE(object->property("count").toString(), "12 tracks");   // numbers from QML arrive as text
    QCOMPARE(object->property("english").toBool(), true);
    QCOMPARE(object->property("locale").toString(), "en_US");

    // Changing back shows that the bindings are still alive after their first update.
    Defaults::standard().setValue("language", "fr");
    QTRY_COMPARE(object->property("greeting").toString(), "Bonjour");
}

QTEST_GUILESS_MAIN(TranslationQmlTest)
#include "tst_TranslationQml.moc"
