// Monospaced digits in the app's typeface, whose own figures are proportional: numbers of the
// same shape take the same room whatever their digits, so a counter that climbs holds its line
// still; the text between the numbers keeps its spaces.
#include "design/Theme.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

Q_IMPORT_QML_PLUGIN(OrbelPlugin)

class TabularTextTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void digitsShareOneWidth_data();
    void digitsShareOneWidth();
    void spacesBetweenNumbersCount();

private:
    // The implicit width of `text` drawn by `type` in Geist 13.
    qreal widthOf(const QByteArray &type, const QString &text);

    QQmlEngine m_engine;
};

void TabularTextTest::initTestCase()
{
    Theme::registerFonts();
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    // The fixture shows the fault: the typeface's own "1" is narrower than its "8".
    QVERIFY(widthOf("Text", QStringLiteral("111")) < widthOf("Text", QStringLiteral("888")));
}

qreal TabularTextTest::widthOf(const QByteArray &type, const QString &text)
{
    QQmlComponent component(&m_engine);
    component.setData("import QtQuick\nimport Orbel\n" + type
                          + " { font.family: Theme.fontFamily; font.pixelSize: 13 }",
                      QUrl(QStringLiteral("qrc:/design-test/Tabular.qml")));
    std::unique_ptr<QObject> item(component.createWithInitialProperties({{QStringLiteral("text"), text}}));
    if (!item) {
        qWarning() << component.errorString();
        return -1;
    }
    return item->property("implicitWidth").toReal();
}

void TabularTextTest::digitsShareOneWidth_data()
{
    QTest::addColumn<QString>("narrow");
    QTest::addColumn<QString>("wide");
    QTest::newRow("a counter's line") << "111 / 1 200 titres" << "808 / 1 200 titres";
    QTest::newRow("French grouping") << QString::fromUtf8("1\u202f111 / …") << QString::fromUtf8("9\u202f408 / …");
    QTest::newRow("one digit") << "1" << "0";
}

void TabularTextTest::digitsShareOneWidth()
{
    QFETCH(QString, narrow);
    QFETCH(QString, wide);
    const qreal width = widthOf("TabularText", narrow);
    QVERIFY(width > 0);
    QCOMPARE(width, widthOf("TabularText", wide));
}

void TabularTextTest::spacesBetweenNumbersCount()
{
    QVERIFY(widthOf("TabularText", QStringLiteral("12 / 40")) > widthOf("TabularText", QStringLiteral("12/40")));
}

QTEST_MAIN(TabularTextTest)
#include "tst_TabularText.moc"
