/*
 * Turns a symbol name and a colour into a tinted picture. A view calls url(), which packs both
 * into an image address; Qt Quick hands the part after the host to requestImage, which unpacks it,
 * and the static helpers find the lucide file in a table and edit its SVG text before it is
 * rendered. Styling is plain text replacement, so it relies on the files writing currentColor,
 * fill="none" and self-closing elements in exactly that form. An unknown symbol travels through as
 * empty text and ends as a transparent picture.
 */
#include "design/SymbolIcons.h"

#include <algorithm>

#include <QFile>
#include <QStringList>
#include <QHash>
#include <QPainter>
#include <QQmlEngine>
#include <QSvgRenderer>
#include <QUrlQuery>

namespace {

const QHash<QString, QString> &symbolMap()
{
    // Built once, on the first call; C++ guards that moment, which matters because Qt Quick may
    // ask for images from a loading thread. Several symbols may share one file: "gearshape" and
    // "gearshape.fill" both give "settings" and differ only in the fill that tintedSvg adds.
    static const QHash<QString, QString> map = {
        {QStringLiteral("music.note"), QStringLiteral("music")},
        {QStringLiteral("play.fill"), QStringLiteral("play")},
        {QStringLiteral("pause.fill"), QStringLiteral("pause")},
        {QStringLiteral("arrow.trianglehead.2.clockwise"), QStringLiteral("refresh-cw")},
        {QStringLiteral("calendar.badge.plus"), QStringLiteral("calendar-plus")},
        {QStringLiteral("textformat"), QStringLiteral("type")},
        {QStringLiteral("music.mic"), QStringLiteral("mic-vocal")},
        {QStringLiteral("chevron.up.chevron.down"), QStringLiteral("chevrons-up-down")},
        {QStringLiteral("checkmark"), QStringLiteral("check")},
        {QStringLiteral("ellipsis"), QStringLiteral("ellipsis")},
        {QStringLiteral("plus"), QStringLiteral("plus")},
        {QStringLiteral("sun.max"), QStringLiteral("sun")},
        {QStringLiteral("moon"), QStringLiteral("moon")},
        {QStringLiteral("desktopcomputer"), QStringLiteral("monitor")},
        {QStringLiteral("circle.lefthalf.filled"), QStringLiteral("sun-moon")},
        {QStringLiteral("globe"), QStringLiteral("globe")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("triangle-alert")},
        {QStringLiteral("shuffle"), QStringLiteral("shuffle")},
        {QStringLiteral("heart.fill"), QStringLiteral("heart")},
        {QStringLiteral("photo"), QStringLiteral("image")},
        {QStringLiteral("play.circle"), QStringLiteral("circle-play")},
        {QStringLiteral("square.grid.2x2"), QStringLiteral("layout-grid")},
        {QStringLiteral("clock"), QStringLiteral("clock")},
        {QStringLiteral("opticaldisc"), QStringLiteral("disc-3")},
        {QStringLiteral("music.note.list"), QStringLiteral("list-music")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("search")},
        {QStringLiteral("chevron.right"), QStringLiteral("chevron-right")},
        {QStringLiteral("chevron.down"), QStringLiteral("chevron-down")},
        {QStringLiteral("chevron.up"), QStringLiteral("chevron-up")},
        {QStringLiteral("gearshape"), QStringLiteral("settings")},
        {QStringLiteral("gearshape.fill"), QStringLiteral("settings")},
        {QStringLiteral("key"), QStringLiteral("key-round")},
        // The track and playlist menus
        {QStringLiteral("square.and.arrow.up"), QStringLiteral("share")},
        {QStringLiteral("heart"), QStringLiteral("heart")},
        {QStringLiteral("text.badge.plus"), QStringLiteral("list-plus")},
        {QStringLiteral("chevron.left"), QStringLiteral("chevron-left")},
        {QStringLiteral("text.append"), QStringLiteral("list-end")},
        {QStringLiteral("text.insert"), QStringLiteral("list-start")},
        {QStringLiteral("dot.radiowaves.left.and.right"), QStringLiteral("radio")},
        {QStringLiteral("square.stack"), QStringLiteral("layers")},
        {QStringLiteral("minus.circle"), QStringLiteral("circle-minus")},
        {QStringLiteral("arrow.up.right.square"), QStringLiteral("square-arrow-out-up-right")},
        {QStringLiteral("pin"), QStringLiteral("pin")},
        {QStringLiteral("pin.slash"), QStringLiteral("pin-off")},
        {QStringLiteral("pencil"), QStringLiteral("pencil")},
        {QStringLiteral("trash"), QStringLiteral("trash-2")},
        {QStringLiteral("doc.on.doc"), QStringLiteral("copy")},
        {QStringLiteral("safari"), QStringLiteral("compass")},
        {QStringLiteral("arrow.up.right"), QStringLiteral("arrow-up-right")},
        {QStringLiteral("xmark"), QStringLiteral("x")},
        {QStringLiteral("plus.circle"), QStringLiteral("circle-plus")},
        {QStringLiteral("arrow.clockwise"), QStringLiteral("rotate-cw")},
        // The turntable and the now-playing panel.
        {QStringLiteral("circle.fill"), QStringLiteral("circle")},
        {QStringLiteral("rectangle.fill"), QStringLiteral("rectangle-horizontal")},
        {QStringLiteral("circle.grid.cross"), QStringLiteral("life-buoy")},
        {QStringLiteral("line.diagonal"), QStringLiteral("slash")},
        {QStringLiteral("backward.end.fill"), QStringLiteral("skip-back")},
        {QStringLiteral("forward.end.fill"), QStringLiteral("skip-forward")},
        {QStringLiteral("repeat"), QStringLiteral("repeat")},
        {QStringLiteral("repeat.1"), QStringLiteral("repeat-1")},
        {QStringLiteral("speaker.slash"), QStringLiteral("volume-x")},
        {QStringLiteral("speaker.wave.1"), QStringLiteral("volume-1")},
        {QStringLiteral("speaker.wave.2"), QStringLiteral("volume-2")},
        {QStringLiteral("list.bullet"), QStringLiteral("list")},
        {QStringLiteral("quote.bubble"), QStringLiteral("message-square-quote")},
        {QStringLiteral("arrow.up.left.and.arrow.down.right"), QStringLiteral("maximize-2")},
        {QStringLiteral("arrow.down.right.and.arrow.up.left"), QStringLiteral("minimize-2")},
        // The settings and profile pages
        {QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("refresh-cw")},
        {QStringLiteral("stop.fill"), QStringLiteral("square")},
        {QStringLiteral("arrow.down.circle.fill"), QStringLiteral("circle-arrow-down")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("circle-check")},
    };
    return map;
}

} // namespace

SymbolIcons *SymbolIcons::create(QQmlEngine *engine, QJSEngine *)
{
    // The provider has to be on the engine before a view can load an address that url() gave it.
    // Each call makes a new object, which the QML engine then owns.
    install(engine);
    return new SymbolIcons;
}

void SymbolIcons::install(QQmlEngine *engine)
{
    // The engine takes ownership of the provider. Asking first keeps an existing one in place when
    // several callers install on the same engine.
    if (engine && !engine->imageProvider(QStringLiteral("icon")))
        engine->addImageProvider(QStringLiteral("icon"), new SymbolIconProvider);
}

QString SymbolIcons::lucideName(const QString &symbol)
{
    // QHash::value gives an empty string for a missing key; has() and tintedSvg read that as
    // "unknown symbol".
    return symbolMap().value(symbol);
}

QByteArray SymbolIcons::tintedSvg(const QString &symbol, const QColor &color)
{
    const QString name = lucideName(symbol);
    if (name.isEmpty())
        return {};
    QFile file(QStringLiteral(":/icons/design/%1.svg").arg(name));
    // A file that can't be opened ends like an unknown symbol, with empty text.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = file.readAll();
    // The colour is split in two: #80FF0000 gives the paint "#ff0000" and an opacity of about
    // 0.502. The paint goes into the strokes, the opacity onto the root element.
    const QByteArray paint = color.name(QColor::HexRgb).toLatin1();
    const QByteArray opacity = QByteArray::number(color.alphaF());
    svg.replace("currentColor", paint);
    // Replaces each fill="none" in the text, not just the root's. The suffix must match to the
    // end, so "circle.lefthalf.filled" stays an outline.
    if (symbol.endsWith(QStringLiteral(".fill")))
        svg.replace("fill=\"none\"", "fill=\"" + paint + "\"");
    // Lucide draws everything in the root's paint; the colour's alpha applies to the whole icon.
    svg.replace("<svg", "<svg opacity=\"" + opacity + "\"");
    return svg;
}

std::pair<QByteArray, QByteArray> SymbolIcons::containerAndGlyph(const QString &symbol, const QColor &color)
{
    // The leading dot matters: "arrow.down.circle.fill" is split, while plain "circle.fill" has no
    // glyph, doesn't match and is drawn whole by requestImage.
    static const QStringList containers{QStringLiteral(".circle.fill"), QStringLiteral(".triangle.fill"),
                                        QStringLiteral(".square.fill")};
    if (std::none_of(containers.begin(), containers.end(), [&](const QString &c) { return symbol.endsWith(c); }))
        return {};
    // The outline form: the glyph keeps its unfilled strokes.
    const QByteArray paint = color.name(QColor::HexRgb).toLatin1();
    // These symbols all end in ".fill", so tintedSvg has filled container and glyph alike, which
    // would merge them into one blot. The next step takes those fills out again but keeps the
    // strokes and the opacity.
    QByteArray svg = tintedSvg(symbol, color);
    svg.replace("fill=\"" + paint + "\"", "fill=\"none\"");
    // Lucide draws the container first, then the glyph, each a self-closing element.
    const qsizetype rootEnd = svg.indexOf('>', svg.indexOf("<svg"));
    // The first tag after the root's is taken as the container, up to its "/>"; whatever follows
    // is the glyph.
    const qsizetype first = svg.indexOf('<', rootEnd);
    const qsizetype firstEnd = svg.indexOf("/>", first);
    const qsizetype close = svg.lastIndexOf("</svg>");
    // Also catches empty text from tintedSvg, where the searches give -1. A missing closing tag
    // needs no test of its own: -1 is below any firstEnd that gets this far.
    if (rootEnd < 0 || first < 0 || firstEnd < 0 || close < firstEnd)
        return {};
    // Both halves keep the same root tag, and so the same coordinates, which makes the glyph land
    // in its place on the container.
    const QByteArray head = svg.left(rootEnd + 1);
    QByteArray filledHead = head;
    // Only the root's fill changes here; the container inherits it.
    filledHead.replace("fill=\"none\"", "fill=\"" + paint + "\"");
    // The 2 covers the "/>" itself. With first at 100 and firstEnd at 130, the container is the 32
    // characters from 100 to 131, and the glyph starts at 132.
    const QByteArray container = filledHead + svg.mid(first, firstEnd + 2 - first) + "</svg>";
    const QByteArray glyph = head + svg.mid(firstEnd + 2, close - firstEnd - 2) + "</svg>";
    return {container, glyph};
}

QUrl SymbolIcons::url(const QString &symbol, const QColor &color) const
{
    QUrl url;
    url.setScheme(QStringLiteral("image"));
    url.setHost(QStringLiteral("icon"));
    url.setPath(QLatin1Char('/') + symbol);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("color"), color.name(QColor::HexArgb).mid(1));
    url.setQuery(query);
    return url;
}

QImage SymbolIconProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // The id still carries the query: "play.fill?color=80ff0000" splits at 9 into the symbol and
    // its colour.
    const qsizetype mark = id.indexOf(QLatin1Char('?'));
    const QString symbol = mark < 0 ? id : id.left(mark);
    QColor color(Qt::black);
    if (mark >= 0) {
        const QUrlQuery query(id.mid(mark + 1));
        const QColor asked(QLatin1Char('#') + query.queryItemValue(QStringLiteral("color")));
        // A missing or unreadable colour leaves black in place.
        if (asked.isValid())
            color = asked;
    }
    // An unset size is invalid, and one with a zero side, such as 48 by 0, is empty; both fall
    // back to 24 by 24.
    const QSize side = requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize : QSize(24, 24);
    QImage image(side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto [container, glyph] = SymbolIcons::containerAndGlyph(symbol, color);
    if (!container.isEmpty()) {
        // The glyph shows through its filled container, as a cut-out.
        QSvgRenderer shape(container);
        QSvgRenderer cut(glyph);
        // Both halves must parse before either is painted, so a filled container never appears
        // without its cut-out.
        if (shape.isValid() && cut.isValid()) {
            shape.render(&painter);
            // The container has to be on the image first. From here on painting erases: the
            // glyph's coverage counts, its colour doesn't.
            painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            cut.render(&painter);
        }
    } else {
        // Empty text makes the renderer invalid, so nothing is drawn and the image stays
        // transparent.
        QSvgRenderer renderer(SymbolIcons::tintedSvg(symbol, color));
        if (renderer.isValid())
            renderer.render(&painter);
    }
    // The painter is still in scope, so it is ended by hand before the image is returned.
    painter.end();
    if (size)
        *size = side;
    return image;
}
