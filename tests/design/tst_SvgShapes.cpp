/*
 * Tests a small SVG reader against Qt SVG and against itself by drawing into images and comparing
 * pixels. Text goes through SvgShapes::read, which gives either a drawable list of shapes or
 * nothing, and the accepted pictures are drawn by the same helper as their reference. Refused text
 * is followed into AvatarPicture, which must still draw it when Qt SVG can. The last test sends a
 * sequence of avatar frames through one KeptShapes object, so there the order of the frames
 * matters.
 */
#include "design/AvatarPicture.h"
#include "design/KeptShapes.h"
#include "design/SvgShapes.h"
#include "design/Wispling.h"
#include "common/BuildPaths.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTest>

namespace {

// The 100 by 100 view box lets coordinates be read as percentages of the picture, and as pixels
// when it is drawn 100 pixels wide.
QString wrapped(const QString &body)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\" width=\"100\" "
                          "height=\"100\">")
           + body + QStringLiteral("</svg>");
}

// The text with the percentages of its gradients' cx, cy and r written as fractions.
QString withFractions(QString svg)
{
    static const QRegularExpression gradient(QStringLiteral("<radialGradient[^>]*>"));
    // Applied only to the text of a radialGradient tag, so percentages in the offsets of its stops
    // stay as they are.
    static const QRegularExpression percent(QStringLiteral("\\b(cx|cy|r)=\"([-0-9.]+)%\""));
    for (qsizetype at = 0;;) {
        const QRegularExpressionMatch tag = gradient.match(svg, at);
        if (!tag.hasMatch())
            return svg;
        QString text = tag.captured();
        // Each replacement shifts the text behind it, so the search starts over from the
        // beginning. It ends because a rewritten value has no percent sign left: cx="50%" becomes
        // cx="0.5".
        for (QRegularExpressionMatch m = percent.match(text); m.hasMatch(); m = percent.match(text)) {
            text.replace(m.capturedStart(), m.capturedLength(),
                         m.captured(1) + QStringLiteral("=\"%1\"").arg(m.captured(2).toDouble() / 100));
        }
        svg.replace(tag.capturedStart(), tag.capturedLength(), text);
        // The tag may have changed length, so the next search starts behind the new text rather
        // than at the old end.
        at = tag.capturedStart() + text.size();
    }
}

// The picture drawn into a square image of `side` pixels, the way the avatar item draws it.
template<typename Draw>
QImage drawn(int side, Draw draw)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels; without the fill, untouched areas could differ
    // between two drawings.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(&painter, QRectF(0, 0, side, side));
    return image;
}

// The largest difference of one channel between two images of the same size.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        // Reading a row as QRgb relies on the 32-bit format chosen in drawn(). The channels are
        // compared as stored, already multiplied by alpha.
        const auto *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            largest = std::max({largest, std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                                std::abs(qBlue(pa[x]) - qBlue(pb[x])), std::abs(qAlpha(pa[x]) - qAlpha(pb[x]))});
        }
    }
    return largest;
}

} // namespace

// The class has no fields: each slot builds its own pictures, so no test depends on another having
// run.
class SvgShapesTest : public QObject
{
    Q_OBJECT

private slots:
    void drawsAsQtSvgDoes_data();
    void drawsAsQtSvgDoes();
    void refusesWhatItDoesNotRead_data();
    void refusesWhatItDoesNotRead();
    void refusedPicturesStillDraw();
    void drawsARangeOfShapes();
    void percentagesAreOfTheShapesBox();
    void keptBeginningDrawsTheSamePictures();
};

void SvgShapesTest::drawsAsQtSvgDoes_data()
{
    QTest::addColumn<QString>("svg");
    QFile file(BuildPaths::sourceDir() + QStringLiteral("/tests/design/fixtures/wispling-frames.json"));
    // A fixture that cannot be opened fails the test here, instead of leaving only the handwritten
    // rows below to run.
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Every picture the avatar script was recorded drawing: the intro, the still picture, blinks.
    for (const QJsonValue &frame : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject row = frame.toObject();
        QTest::addRow("%s at %g ms, value %g", qPrintable(row.value("name").toString()), row.value("ms").toDouble(),
                      row.value("value").toDouble())
            << row.value("svg").toString();
    }
    QTest::newRow("lines, a square cap, a stroked and filled shape")
        << wrapped("<path d=\"M10,10 L90,20 L50,80 Z\" fill=\"#3a6\" stroke=\"#102030\" stroke-width=\"6\" "
                   "stroke-linecap=\"square\" opacity=\"0.7\"/>");
    // The gradient is measured in the ellipse's box, x from 5 to 95 and y from 20 to 60. Its
    // centre is at 5 + 0.3 * 90 = 32 and 20 + 0.6 * 40 = 44, and its radius stretches to 36 across
    // and 16 down.
    QTest::newRow("gradient in fractions with one stop, on a wide ellipse")
        << wrapped("<defs><radialGradient id=\"g\" cx=\"0.3\" cy=\"0.6\" r=\"0.4\">"
                   "<stop offset=\"0.2\" stop-color=\"#ff0000\"/></radialGradient></defs>"
                   "<ellipse cx=\"50\" cy=\"40\" rx=\"45\" ry=\"20\" fill=\"url(#g)\"/>");
    QTest::newRow("default fill, butt cap")
        << wrapped("<circle cx=\"70\" cy=\"70\" r=\"20\"/><path d=\"M10 90 Q50 50 90 90\" stroke=\"#00f\" "
                   "stroke-linecap=\"butt\" stroke-width=\"3\" fill=\"none\"/>");
    // The box starts at -50 and is 200 wide, so the point (50, 50) falls at (50 + 50) / 200, the
    // middle of the picture. A reader that ignored the offset would draw the circle up and to the
    // left.
    QTest::newRow("offset view box")
        << QStringLiteral("<svg viewBox=\"-50 -50 200 200\"><defs><radialGradient id=\"g\" cx=\"50%\" cy=\"50%\" "
                          "r=\"50%\"><stop offset=\"30%\" stop-color=\"#ffffff\"/><stop offset=\"60%\" "
                          "stop-color=\"#000000\"/></radialGradient></defs><circle cx=\"50\" cy=\"50\" r=\"60\" "
                          "fill=\"url(#g)\"/></svg>");
    // A zero radius is accepted and compared like any other picture, whereas a negative one is in
    // the table of refusals.
    QTest::newRow("zero radius draws nothing")
        << wrapped("<circle cx=\"50\" cy=\"50\" r=\"0\" fill=\"#000\"/><ellipse cx=\"50\" cy=\"50\" rx=\"9\" "
                   "ry=\"0\" fill=\"#000\"/>");
}

// Pixel for pixel what Qt SVG draws from the same text, at the avatar's sizes. Qt SVG is given a
// gradient's percentages as the fractions they stand for, which it reads right.
void SvgShapesTest::drawsAsQtSvgDoes()
{
    QFETCH(QString, svg);
    // The reader under test gets the original text with its percentages; only the Qt SVG reference
    // below gets the rewritten one.
    const auto shapes = SvgShapes::read(svg);
    QVERIFY(shapes);
    QSvgRenderer reference(withFractions(svg).toUtf8());
    QVERIFY(reference.isValid());
    // The view box is scaled differently at each size, so edges fall on different parts of a
    // pixel.
    for (int side : {28, 56, 100}) {
        const QImage ours = drawn(side, [&](QPainter *p, const QRectF &r) { shapes->draw(p, r); });
        const QImage theirs = drawn(side, [&](QPainter *p, const QRectF &r) { reference.render(p, r); });
        const int difference = largestDifference(ours, theirs);
        // One step out of 255 in a channel is allowed for rounding; anything more counts as a
        // different picture.
        QVERIFY2(difference <= 1, qPrintable(QStringLiteral("%1 apart at %2 px").arg(difference).arg(side)));
    }
}

// Refusing is all or nothing: one unknown element, attribute or value rejects the whole text, so a
// picture is not drawn with a part left out or misread.
void SvgShapesTest::refusesWhatItDoesNotRead_data()
{
    QTest::addColumn<QString>("svg");
    QTest::newRow("empty") << QString();
    QTest::newRow("no view box") << QStringLiteral("<svg><circle cx=\"1\" cy=\"1\" r=\"1\"/></svg>");
    QTest::newRow("a declaration first") << QStringLiteral("<?xml version=\"1.0\"?>") + wrapped(QString());
    QTest::newRow("a group") << wrapped("<g><circle cx=\"1\" cy=\"1\" r=\"1\"/></g>");
    // Skipping the unknown attribute would draw the circle at the wrong size and place, so it has
    // to be refused.
    QTest::newRow("a transform") << wrapped("<circle cx=\"1\" cy=\"1\" r=\"1\" transform=\"scale(2)\"/>");
    QTest::newRow("relative path commands") << wrapped("<path d=\"m10,10 l5,5 z\"/>");
    QTest::newRow("a line before a move") << wrapped("<path d=\"L10,10\"/>");
    // A C command takes three points, six numbers, and only five are given.
    QTest::newRow("a point short") << wrapped("<path d=\"M10,10 C1,2 3,4 5\"/>");
    QTest::newRow("gradient not defined") << wrapped("<circle cx=\"1\" cy=\"1\" r=\"1\" fill=\"url(#nope)\"/>");
    QTest::newRow("a linear gradient") << wrapped("<defs><linearGradient id=\"g\"/></defs>");
    QTest::newRow("a named colour") << wrapped("<circle cx=\"1\" cy=\"1\" r=\"1\" fill=\"red\"/>");
    // The entity stands for "#", so a full XML parser would see a valid colour here. This reader
    // has to turn the text away rather than take the value literally.
    QTest::newRow("an entity") << wrapped("<circle cx=\"1\" cy=\"1\" r=\"1\" fill=\"&#35;fff\"/>");
    QTest::newRow("text between tags") << wrapped("hello");
    QTest::newRow("a negative radius") << wrapped("<circle cx=\"1\" cy=\"1\" r=\"-1\"/>");
    QTest::newRow("not a number") << wrapped("<circle cx=\"nan\" cy=\"1\" r=\"1\"/>");
    // The missing quote makes the value run on to the next one, so cx would read as "1 cy=".
    QTest::newRow("unclosed attribute") << wrapped("<circle cx=\"1 cy=\"1\" r=\"1\"/>");
    QTest::newRow("no end") << QStringLiteral("<svg viewBox=\"0 0 1 1\"><circle cx=\"1\" cy=\"1\" r=\"1\"/>");
    QTest::newRow("something after the end") << wrapped(QString()) + QStringLiteral("<circle/>");
}

void SvgShapesTest::refusesWhatItDoesNotRead()
{
    QFETCH(QString, svg);
    QVERIFY(!SvgShapes::read(svg));
}

// What SvgShapes refuses goes to Qt SVG, which draws what it can read.
void SvgShapesTest::refusedPicturesStillDraw()
{
    // The group and the named colour are each in the table of refusals, so this picture can only
    // come from Qt SVG.
    const QString grouped = wrapped("<g><circle cx=\"50\" cy=\"50\" r=\"40\" fill=\"red\"/></g>");
    const AvatarPicture picture(grouped);
    QVERIFY(!picture.shapes());
    QVERIFY(picture.isValid());
    const QImage image = drawn(20, [&](QPainter *p, const QRectF &r) { picture.render(p, r); });
    // At 20 pixels the circle has a radius of 8 around the centre, so this pixel lies well inside
    // it, away from softened edges.
    QCOMPARE(image.pixel(10, 10), qRgb(255, 0, 0));

    const AvatarPicture broken(QStringLiteral("<svg"));
    QVERIFY(!broken.isValid());
}

void SvgShapesTest::drawsARangeOfShapes()
{
    // The circles cover x from 5 to 45 and from 55 to 95. As they do not overlap, one pixel in
    // each shows which of them was drawn.
    const auto shapes = SvgShapes::read(wrapped("<circle cx=\"25\" cy=\"50\" r=\"20\" fill=\"#ff0000\"/>"
                                                "<circle cx=\"75\" cy=\"50\" r=\"20\" fill=\"#0000ff\"/>"));
    QVERIFY(shapes);
    QCOMPARE(shapes->count(), 2);
    // Starts at shape 1 and goes on to the end, leaving out the red circle.
    const QImage second = drawn(100, [&](QPainter *p, const QRectF &r) { shapes->draw(p, r, 1); });
    QCOMPARE(second.pixel(25, 50), qRgba(0, 0, 0, 0));
    QCOMPARE(second.pixel(75, 50), qRgb(0, 0, 255));
    // Starts at shape 0 and stops before shape 1. Together the two calls cover the whole picture,
    // as is needed to draw a beginning and the rest separately.
    const QImage first = drawn(100, [&](QPainter *p, const QRectF &r) { shapes->draw(p, r, 0, 1); });
    QCOMPARE(first.pixel(25, 50), qRgb(255, 0, 0));
    QCOMPARE(first.pixel(75, 50), qRgba(0, 0, 0, 0));
}

// "50%" is half the shape's box, as in any SVG reader but Qt SVG 6.4.
void SvgShapesTest::percentagesAreOfTheShapesBox()
{
    // Draws one circle with the given gradient centre and radius, or returns a null image if the
    // text is refused.
    const auto draw = [](const QString &cx, const QString &r) {
        const auto shapes = SvgShapes::read(wrapped("<defs><radialGradient id=\"g\" cx=\"" + cx + "\" cy=\"" + cx
                                                    + "\" r=\"" + r + "\"><stop offset=\"0%\" stop-color=\"#ff0000\"/>"
                                                    "<stop offset=\"100%\" stop-color=\"#0000ff\"/></radialGradient>"
                                                    "</defs><circle cx=\"50\" cy=\"50\" r=\"50\" fill=\"url(#g)\"/>"));
        return shapes ? drawn(40, [&](QPainter *p, const QRectF &rect) { shapes->draw(p, rect); }) : QImage();
    };
    const QImage percent = draw(QStringLiteral("50%"), QStringLiteral("50%"));
    // Two null images compare equal, so without this check the comparison below would pass even if
    // both texts were refused.
    QVERIFY(!percent.isNull());
    QCOMPARE(percent, draw(QStringLiteral("0.5"), QStringLiteral("0.5")));
    // Red in the middle, blue towards the edge.
    QVERIFY(qRed(percent.pixel(20, 20)) > 240);
    // The radius is 20 pixels here. Pixel (20, 2) is about 17.5 from the centre, 0.875 of the way
    // to blue, or roughly 223. The centre pixel is less than one pixel off, so its red stays near
    // 246.
    QVERIFY(qBlue(percent.pixel(20, 2)) > 200);
}

// A moving avatar's frames drawn one after another over their kept background are the frames drawn
// whole. A new name keeps nothing of the pictures before; a new size draws the kept shapes again.
void SvgShapesTest::keptBeginningDrawsTheSamePictures()
{
    // One object serves the whole sequence, since what it keeps from one frame is what the next is
    // drawn over.
    KeptShapes kept;
    struct Frame
    {
        QString name;
        double ms;
        int side;
        // Whether shapes are expected to be kept once this frame has been drawn.
        bool keeps;
    };
    // The first frame of a name has no earlier one to share a beginning with, so it keeps nothing;
    // the second does. Odile changes from 28 to 56 pixels at 2700 ms and still keeps shapes, so a
    // new size must not be treated like a new name.
    const QList<Frame> frames = {{"Lena", 0, 28, false},    {"Lena", 33, 28, true},  {"Lena", 67, 28, true},
                                 {"Lena", 2600, 28, true}, {"Odile", 2633, 28, false}, {"Odile", 2667, 28, true},
                                 {"Odile", 2700, 56, true},  {"Odile", 2733, 56, true}};
    for (const Frame &frame : frames) {
        const QString svg = Wispling::frameText(frame.name, frame.ms, 1);
        const auto shapes = SvgShapes::read(svg);
        QVERIFY(shapes);
        const QImage whole = drawn(frame.side, [&](QPainter *p, const QRectF &r) { shapes->draw(p, r); });
        const QImage overKept = drawn(frame.side, [&](QPainter *p, const QRectF &r) { kept.draw(p, *shapes, svg, r); });
        const QString row = QStringLiteral("%1 at %2 ms").arg(frame.name).arg(frame.ms);
        // Equality is exact here, without the tolerance used against Qt SVG, because both images
        // come from the same shapes.
        QVERIFY2(overKept == whole, qPrintable(row));
        // Read after the draw. Without this check, a KeptShapes that kept nothing and drew each
        // frame whole would pass.
        QVERIFY2((kept.keptCount() > 0) == frame.keeps, qPrintable(row));
    }
}

QTEST_MAIN(SvgShapesTest)
#include "tst_SvgShapes.moc"
