/*
 * Counts the players of the shared sound object before and after calls to play: a sound that can't
 * be found must add none, and two started back to back must add one each.
 */
#include "design/UISounds.h"

#include <QTest>

class UISoundsTest : public QObject
{
    Q_OBJECT
private slots:
    void missingSoundsPlayNothing_data();
    void missingSoundsPlayNothing();
    void soundsOverlap();
};

void UISoundsTest::missingSoundsPlayNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::newRow("unknown name") << "fanfare" << "wav";
    // The name is good, since soundsOverlap plays it as "wav"; just the extension makes this row
    // fail to find a sound.
    QTest::newRow("wrong extension") << "success" << "mp3";
    QTest::newRow("path outside the sounds") << "../logo/orbel-logo" << "path";
}

void UISoundsTest::missingSoundsPlayNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, extension);
    UISounds *sounds = UISounds::instance();
    const qsizetype before = sounds->playerCount();
    sounds->play(name, extension, 1.0f);
    QCOMPARE(sounds->playerCount(), before);
}

void UISoundsTest::soundsOverlap()
{
    UISounds *sounds = UISounds::instance();
    // Players from earlier calls may still be counted, so the check is relative: starting from 1,
    // it expects 3.
    const qsizetype before = sounds->playerCount();
    sounds->play(QStringLiteral("success"), QStringLiteral("wav"), 1.0f);
    sounds->play(QStringLiteral("confetti"), QStringLiteral("mp3"), 0.3f);
    // The second call does not cut off the first: both players are kept while they sound.
    QCOMPARE(sounds->playerCount(), before + 2);
}

QTEST_GUILESS_MAIN(UISoundsTest)
#include "tst_UISounds.moc"
