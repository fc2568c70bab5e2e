// Every Qt Test program of the suite links this file with `-Wl,--wrap` on QTest::qExec (the call
// QTEST_MAIN makes): the run is Qt Test's own, with the check for QML errors of the app's files
// armed once Qt Test has taken over the messages.
#include "common/QmlErrors.h"

#include <QTest>

extern "C" int __wrap__ZN5QTest5qExecEP7QObjectiPPc(QObject *testObject, int argc, char **argv)
{
    QTest::qInit(testObject, argc, argv);
    QmlErrors::failTests();
    const int failures = QTest::qRun();
    QTest::qCleanup();
    return failures;
}
