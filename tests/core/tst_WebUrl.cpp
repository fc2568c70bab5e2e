/*
 * Checks that webUrl takes http and https addresses with a host and refuses the other rows' texts,
 * where an empty expected text stands for a refusal.
 */
#include "core/WebUrl.h"

#include <QTest>

class WebUrlTest : public QObject
{
    Q_OBJECT

private slots:
    void webUrl_data();
    void webUrl();
};

void WebUrlTest::webUrl_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("https") << "https://img.example.com/a.jpg" << "https://img.example.com/a.jpg";
    QTest::newRow("http with port") << "http://127.0.0.1:47800/art/a.jpg" << "http://127.0.0.1:47800/art/a.jpg";
    // QUrl writes the scheme in lower case, so the result differs from the input.
    QTest::newRow("upper-case scheme") << "HTTPS://img.example.com/a.jpg" << "https://img.example.com/a.jpg";
    QTest::newRow("file") << "file:///etc/passwd" << "";
    QTest::newRow("resource") << "qrc:/Orbel/Main.qml" << "";
    QTest::newRow("no host") << "https:///a.jpg" << "";
    QTest::newRow("relative") << "/art/a.jpg" << "";
    // A raw space is an error in strict parsing, which tolerant parsing would repair to %20.
    QTest::newRow("not strict") << "https://img.example.com/a b.jpg" << "";
    QTest::newRow("javascript") << "javascript:alert(1)" << "";
    QTest::newRow("empty") << "" << "";
}

void WebUrlTest::webUrl()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The leading colons are needed because the test method hides the free function of the same
    // name.
    QCOMPARE(::webUrl(text).value_or(QUrl()).toString(), expected);
}

QTEST_GUILESS_MAIN(WebUrlTest)
#include "tst_WebUrl.moc"
