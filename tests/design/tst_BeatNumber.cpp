// A number eased towards its target in steps on the avatar's beat: where it is at each step, a new
// target taken from where it is, a run started over, and values taken at once while a component is
// being made. Times are given by hand; one case lets real beats drive it.
#include "design/BeatNumber.h"

#include <QSignalSpy>
#include <QTest>

class BeatNumberTest : public QObject
{
    Q_OBJECT
private slots:
    void steps_data();
    void steps();
    void immediateValues_data();
    void immediateValues();
    void stepsComeThirtyASecond();
};

namespace {

// One step of a script: at `ms`, either a new target (`to`), a run from `from` to `to`, or a beat.
struct Step
{
    enum Kind { To, Run, Beat } kind;
    double ms;
    double to = 0;
    double from = 0;
};

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

void BeatNumberTest::steps_data()
{
    QTest::addColumn<QList<Step>>("script");
    QTest::addColumn<QList<double>>("values");   // the value after each step
    QTest::addColumn<bool>("runningAtEnd");
    using S = Step;
    // Over 900 ms, eased out: 1 - (1 - t)², so 0.75 half way.
    QTest::newRow("to its target, eased out")
        << QList<Step>{{S::To, 0, 1}, {S::Beat, 225}, {S::Beat, 450}, {S::Beat, 900}}
        << QList<double>{0, 1 - 0.75 * 0.75, 0.75, 1} << false;
    QTest::newRow("past its time: at its target")
        << QList<Step>{{S::To, 0, 1}, {S::Beat, 5000}} << QList<double>{0, 1} << false;
    QTest::newRow("a new target half way starts from where it is")
        << QList<Step>{{S::To, 0, 1}, {S::Beat, 450}, {S::To, 450, 0}, {S::Beat, 900}, {S::Beat, 1350}}
        << QList<double>{0, 0.75, 0.75, 0.75 - 0.75 * 0.75, 0} << false;
    QTest::newRow("still on its way")
        << QList<Step>{{S::To, 0, 1}, {S::Beat, 450}} << QList<double>{0, 0.75} << true;
    QTest::newRow("run: from a given value again")
        << QList<Step>{{S::To, 0, 1}, {S::Beat, 900}, {S::Run, 1000, 1, 0}, {S::Beat, 1450}, {S::Beat, 1900}}
        << QList<double>{0, 1, 0, 0.75, 1} << false;
    QTest::newRow("the same target again changes nothing")
        << QList<Step>{{S::To, 0, 1}, {S::Beat, 450}, {S::To, 800, 1}, {S::Beat, 900}}
        << QList<double>{0, 0.75, 0.75, 1} << false;
}

void BeatNumberTest::steps()
{
    QFETCH(QList<Step>, script);
    QFETCH(QList<double>, values);
    QFETCH(bool, runningAtEnd);
    BeatNumber number;
    number.setDuration(900);
    number.setToAt(0, 0);   // the first value is taken at once
    QCOMPARE(number.value(), 0.0);
    for (qsizetype i = 0; i < script.size(); ++i) {
        const Step &step = script.at(i);
        switch (step.kind) {
        case Step::To:
            number.setToAt(step.to, step.ms);
            break;
        case Step::Run:
            number.runAt(step.from, step.to, step.ms);
            break;
        case Step::Beat:
            number.advance(step.ms);
            break;
        }
        QVERIFY2(qAbs(number.value() - values.at(i)) < 1e-9,
                 qPrintable(QStringLiteral("step %1: %2, expected %3").arg(i).arg(number.value()).arg(values.at(i))));
    }
    QCOMPARE(number.running(), runningAtEnd);
}

void BeatNumberTest::immediateValues_data()
{
    QTest::addColumn<bool>("beingMade");
    QTest::addColumn<int>("duration");
    QTest::newRow("while its component is being made") << true << 900;
    QTest::newRow("no duration") << false << 0;
}

void BeatNumberTest::immediateValues()
{
    QFETCH(bool, beingMade);
    QFETCH(int, duration);
    BeatNumber number;
    number.setDuration(duration);
    number.setToAt(0, 0);
    if (beingMade)
        number.classBegin();
    number.setToAt(1, 10);
    QCOMPARE(number.value(), 1.0);
    QVERIFY(!number.running());
}

void BeatNumberTest::stepsComeThirtyASecond()
{
    BeatNumber number;
    number.setDuration(500);
    number.setTo(0);
    QSignalSpy steps(&number, &BeatNumber::valueChanged);
    number.setTo(1);
    QTRY_VERIFY_WITH_TIMEOUT(!number.running(), 10000);
    QCOMPARE(number.value(), 1.0);
    // 500 ms at 30 steps a second: 15 or 16 steps, not the 30 of a display's rate. A loaded
    // machine can hold beats back (fewer steps), never bring more.
    QVERIFY2(steps.count() >= 2 && steps.count() <= 17, qPrintable(QString::number(steps.count())));
}

QTEST_MAIN(BeatNumberTest)
#include "tst_BeatNumber.moc"
