// Symbols drawn as a glyph on a filled container show the glyph as a cut-out of the container.
#include "design/SymbolIcons.h"

#include <QImage>
#include <QtTest>

class SymbolIconsTest : public QObject
{
    Q_OBJECT

private slots:
    void glyphShowsThroughItsContainer_data();
    void glyphShowsThroughItsContainer();
};

void SymbolIconsTest::glyphShowsThroughItsContainer_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QPoint>("onGlyph");       // in the 24-point design square
    QTest::addColumn<QPoint>("onContainer");
    // Both points must lie well inside their shape: an antialiased edge gives an alpha between 0
    // and 255 and would fail the exact comparisons.
    QTest::newRow("arrow in a circle") << "arrow.down.circle.fill" << QPoint(12, 11) << QPoint(6, 8);
    QTest::newRow("tick in a circle") << "checkmark.circle.fill" << QPoint(13, 12) << QPoint(12, 5);
    QTest::newRow("mark in a triangle") << "exclamationmark.triangle.fill" << QPoint(12, 11) << QPoint(9, 16);
}

void SymbolIconsTest::glyphShowsThroughItsContainer()
{
    QFETCH(QString, symbol);
    QFETCH(QPoint, onGlyph);
    QFETCH(QPoint, onContainer);
    SymbolIconProvider provider;
    QSize size;
    const QImage image = provider.requestImage(symbol + QStringLiteral("?color=ff18181b"), &size, QSize(96, 96));
    QCOMPARE(size, QSize(96, 96));
    // 96 pixels over 24 units is 4 pixels a unit, so the point (12, 11) reads the pixel (48, 44).
    const auto alpha = [&](QPoint p) { return qAlpha(image.pixel(p * 4)); };
    // An empty image would give zero here too; the 255 on the container rules that out, and the
    // corner shows that the container leaves the square's edge clear.
    QCOMPARE(alpha(onGlyph), 0);
    QCOMPARE(alpha(onContainer), 255);
    QCOMPARE(alpha(QPoint(0, 0)), 0);
}

QTEST_MAIN(SymbolIconsTest)
#include "tst_SymbolIcons.moc"
