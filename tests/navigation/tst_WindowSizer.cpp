/*
 * Checks calculations behind the app's appearance: the first frame of the main window on a given
 * screen, the choice between light and dark, and the colours of the palette. The functions tested
 * are static and get all they need as arguments, so no window or real screen is involved. The
 * first two are driven by tables of rows, the colours by direct comparisons.
 */
#include "navigation/WindowSizer.h"
#include "design/Theme.h"

#include <QTest>

class WindowSizerTest : public QObject
{
    Q_OBJECT
private slots:
    void defaultMainFrame_data();
    void defaultMainFrame();
    void themeSetting_data();
    void themeSetting();
    void paletteInDark();
};

void WindowSizerTest::defaultMainFrame_data()
{
    QTest::addColumn<QRect>("visible");
    QTest::addColumn<QRect>("expected");
    // 92 % would be 1766 by 966, above the cap of 1440 by 900. Centring gives x = (1920 - 1440) /
    // 2 = 240 and y = 25 + (1050 - 900) / 2 = 100.
    QTest::newRow("large screen: capped") << QRect(0, 25, 1920, 1050) << QRect(240, 100, 1440, 900);
    // 1280 * 0.92 = 1177.6, rounded to 1178, and 775 * 0.92 = 713; the margins are then 51 and 31,
    // the latter added to the top at 25.
    QTest::newRow("small screen: 92 %") << QRect(0, 25, 1280, 775) << QRect(51, 56, 1178, 713);
    // The screen's own origin counts in x. In y, 515 / 2 = 257.5 is rounded up to 258.
    QTest::newRow("second screen") << QRect(1920, 0, 2560, 1415) << QRect(1920 + 560, 258, 1440, 900);
}

void WindowSizerTest::defaultMainFrame()
{
    QFETCH(QRect, visible);
    QFETCH(QRect, expected);
    QCOMPARE(WindowSizer::defaultMainFrame(visible), expected);
}

void WindowSizerTest::themeSetting_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("systemDark");
    QTest::addColumn<bool>("dark");
    QTest::newRow("system follows light") << "system" << false << false;
    QTest::newRow("system follows dark") << "system" << true << true;
    QTest::newRow("absent follows dark") << "" << true << true;
    QTest::newRow("dark forces") << "dark" << false << true;
    QTest::newRow("light forces") << "light" << true << false;
    // An unknown value is treated like "system", so a bad setting never forces a theme.
    QTest::newRow("unknown follows") << "sepia" << true << true;
}

void WindowSizerTest::themeSetting()
{
    QFETCH(QString, setting);
    QFETCH(bool, systemDark);
    QFETCH(bool, dark);
    QCOMPARE(Theme::resolveDark(setting, systemDark), dark);
}

void WindowSizerTest::paletteInDark()
{
    // The scale runs the other way in the dark, 800 and 900 share a value, 400 and 500 trade.
    QCOMPARE(Theme::resolve(*Theme::paletteShade(800), true), Theme::rgb(0xF4F4F5));
    QCOMPARE(Theme::resolve(*Theme::paletteShade(900), true), Theme::rgb(0xF4F4F5));
    QCOMPARE(Theme::resolve(*Theme::paletteShade(800), false), Theme::rgb(0x27272A));
    QCOMPARE(Theme::resolve(*Theme::paletteShade(400), true), Theme::resolve(*Theme::paletteShade(500), false));
    QCOMPARE(Theme::resolve(*Theme::paletteShade(500), true), Theme::resolve(*Theme::paletteShade(400), false));
    // A shade outside the scale gives no value, so it must be checked before it is dereferenced.
    QVERIFY(!Theme::paletteShade(150));
    QCOMPARE(Theme::providerGradient(std::nullopt)[0], Theme::rgb(0xFB7185));
    QCOMPARE(Theme::providerGradient(std::nullopt)[1], Theme::rgb(0xFDBA74));
    // The brand colour is the accent as resolved for light.
    QCOMPARE(Theme::brandColor(MusicProvider::appleMusic),
             Theme::resolve(Theme::providerColors(MusicProvider::appleMusic).accent, false));
}

QTEST_GUILESS_MAIN(WindowSizerTest)
#include "tst_WindowSizer.moc"
