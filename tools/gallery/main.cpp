// Shows the gallery of shared views; with --grab FILE it saves the window as a PNG and quits.
//   orbel-gallery [--grab FILE] [--qml Gallery.qml]
// The appearance follows ORBEL_COLOR_SCHEME ("light" or "dark").
#include "design/Theme.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQuickImageProvider>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>
#include <QtQml/QQmlExtensionPlugin>

// References the plugin from this executable, so a static link keeps it and its QML types can be
// imported.
Q_IMPORT_QML_PLUGIN(OrbelPlugin)

namespace {

// Made-up covers (image://cover/<n>) so the gallery needs no network.
class CoverProvider : public QQuickImageProvider
{
public:
    CoverProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    // The number in the id is the sole source of hue and circle size, so one id paints the same
    // cover each time; text that is not a number counts as 0.
    QImage requestImage(const QString &id, QSize *size, const QSize &requested) override
    {
        // An Image without a sourceSize asks with an invalid or empty size, and then gets 320 by
        // 320.
        const QSize side = requested.isValid() && !requested.isEmpty() ? requested : QSize(320, 320);
        const int n = id.toInt();
        QImage image(side, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, side.width(), side.height());
        // The hues step by 47 degrees and wrap: n = 8 gives 376 % 360 = 16 here and 446 % 360 = 86
        // at the far corner.
        gradient.setColorAt(0, QColor::fromHsv((n * 47) % 360, 150, 235));
        gradient.setColorAt(1, QColor::fromHsv((n * 47 + 70) % 360, 200, 150));
        painter.fillRect(image.rect(), gradient);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 60));
        // Four circle sizes repeat with n, from 0.25 to 0.43 of the width.
        const qreal r = side.width() * (0.25 + (n % 4) * 0.06);
        painter.drawEllipse(QPointF(side.width() * 0.65, side.height() * 0.4), r, r);
        if (size)
            *size = side;
        return image;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption grab(QStringLiteral("grab"), QStringLiteral("Save the window to this PNG and quit."),
                            QStringLiteral("file"));
    QCommandLineOption qml(QStringLiteral("qml"), QStringLiteral("The gallery file."), QStringLiteral("file"),
                           QStringLiteral(ORBEL_GALLERY_QML));
    parser.addOptions({grab, qml});
    parser.addHelpOption();
    parser.process(app);

    Theme::registerFonts();
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    // The engine takes ownership of the provider. It is registered before load(), because the QML
    // may ask for covers as soon as it is created.
    engine.addImageProvider(QStringLiteral("cover"), new CoverProvider);
    engine.load(QUrl::fromLocalFile(parser.value(qml)));
    // A failed load shows up as an empty list of root objects.
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    if (parser.isSet(grab)) {
        const QString file = parser.value(grab);
        // Long enough for covers, fonts and the intro animations to settle.
        QTimer::singleShot(2500, window, [window, file] {
            const QImage image = window->grabWindow();
            // Exit code 2 means the PNG could not be written, apart from 1 for a gallery that did
            // not load.
            QCoreApplication::exit(image.save(file) ? 0 : 2);
        });
    }
    return app.exec();
}
