#include "common/QmlErrors.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

namespace QmlErrors {

const QRegularExpression &pattern()
{
    // A QML message starts with the file, line (and column) it comes from; "invalid context"
    // names the file further on.
    static const QRegularExpression errors(QStringLiteral(
        R"(qrc:/Orbel(Widget)?/[^\s:]+:\d+.*()"
        R"(TypeError|ReferenceError|RangeError|SyntaxError|URIError|Binding loop detected|Unable to assign|)"
        R"(Cannot assign|Cannot read property|invalid context|is not a function|is not defined|is not a type))"));
    return errors;
}

QList<QByteArray> in(const QByteArray &log)
{
    QList<QByteArray> found;
    for (const QByteArray &line : log.split('\n')) {
        if (pattern().match(QString::fromUtf8(line)).hasMatch())
            found.append(line);
    }
    return found;
}

namespace {

QtMessageHandler testHandler = nullptr;

// Qt Test forgets the patterns of QTest::failOnWarning at the end of every test function (and data
// row), so the pattern is given again just before Qt Test's own handler sees a message it
// matches; that handler honours QTest::ignoreMessage first, then fails the test. (Only on the
// thread Qt Test runs on: its list of patterns has no lock.)
void armThenPassOn(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && QTest::currentTestFunction() && QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread() && pattern().match(message).hasMatch())
        QTest::failOnWarning(pattern());
    testHandler(type, context, message);
}

} // namespace

void failTests()
{
    if (testHandler)
        return;
    testHandler = qInstallMessageHandler(armThenPassOn);
}

} // namespace QmlErrors
