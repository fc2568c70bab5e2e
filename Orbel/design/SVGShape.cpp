/*
 * Reads a small path language into a list of commands, turns that list into a painter path and
 * paints it in one colour, fitted into the item. The parser gathers numbers under the last command
 * letter and turns them into commands only when the next letter or the end of the text arrives.
 * Nothing parsed is kept: painting and listing the commands both start again from the text, so a
 * setter only has to store its value, signal and ask for a repaint.
 */
#include "design/SVGShape.h"

#include <QFile>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace SvgPath {

namespace {

// The C locale, independent of whatever setlocale() the process runs under.
locale_t cLocale()
{
    // Made on the first call and kept for the life of the process, so there is nothing to free.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// The letter in `pending` waits for its numbers. It starts as M, so numbers ahead of any letter
// make a move: "10 20 L 5 5" begins with a move to (10, 20).
struct Parser
{
    QList<Command> commands;
    QChar pending = QLatin1Char('M');
    QList<double> numbers;
    QString token;

    void flush()
    {
        // A token that does not convert is left out, and the numbers after it move up one place:
        // "1 x 2 3" leaves 1, 2, 3.
        if (const auto value = number(token))
            numbers.append(*value);
        token.clear();
    }

    void apply()
    {
        switch (pending.unicode()) {
        case 'M':
            if (numbers.size() >= 2) {
                commands.append(Command{Command::move, {QPointF(numbers[0], numbers[1])}});
                // Further pairs after a move are lines, as in SVG: "M 0 0 10 0 10 10" gives one
                // move and two lines. A number left without a partner is ignored.
                for (qsizetype i = 2; i + 1 < numbers.size(); i += 2)
                    commands.append(Command{Command::line, {QPointF(numbers[i], numbers[i + 1])}});
            }
            break;
        case 'L':
            for (qsizetype i = 0; i + 1 < numbers.size(); i += 2)
                commands.append(Command{Command::line, {QPointF(numbers[i], numbers[i + 1])}});
            break;
        case 'C':
            // One letter may carry several curves of six numbers each; an incomplete last set is
            // ignored.
            for (qsizetype i = 0; i + 5 < numbers.size(); i += 6) {
                commands.append(Command{Command::cubic,
                                 {QPointF(numbers[i], numbers[i + 1]), QPointF(numbers[i + 2], numbers[i + 3]),
                                  QPointF(numbers[i + 4], numbers[i + 5])}});
            }
            break;
        default:   // Z: its numbers are dropped
            break;
        }
        numbers.clear();
    }
};

bool isCommand(QStringView c)
{
    return c.size() == 1
        && (c[0] == QLatin1Char('M') || c[0] == QLatin1Char('L') || c[0] == QLatin1Char('C') || c[0] == QLatin1Char('Z'));
}

} // namespace

std::optional<double> number(const QString &token)
{
    if (token.isEmpty())
        return std::nullopt;
    const QByteArray bytes = token.toUtf8();
    // strtod skips leading white space; the token must be the number and nothing else.
    const unsigned char first = static_cast<unsigned char>(bytes.front());
    if (first == ' ' || (first >= '\t' && first <= '\r'))
        return std::nullopt;
    char *end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale());
    // The conversion has to reach the end of the token: "1.5.2" stops after 1.5 and is refused
    // whole.
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

QList<Command> parse(const QString &d)
{
    Parser p;
    // One user-perceived character at a time, so a letter with a combining mark is not a command.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, d);
    qsizetype start = 0;
    while (start < d.size()) {
        qsizetype next = graphemes.toNextBoundary();
        // Without a further boundary the rest of the text is taken as one piece, so the loop moves
        // forward on each turn.
        if (next < 0 || next <= start)
            next = d.size();
        const QStringView c = QStringView(d).mid(start, next - start);
        start = next;

        if (isCommand(c)) {
            // The letter ends the last number and completes the command before it; only then does
            // it become the pending one.
            p.flush();
            p.apply();
            p.pending = c[0];
            // Recorded at once, as a close waits for no numbers, and after apply(), so it follows
            // the segment it closes.
            if (c[0] == QLatin1Char('Z'))
                p.commands.append(Command{Command::close, {}});
        } else if (c == u" " || c == u",") {
            p.flush();
        } else {
            // A minus sign starts a new number unless it belongs to an exponent: "10-5" is 10 and
            // -5, "1e-5" is one number.
            if (c == u"-" && !p.token.isEmpty() && !p.token.endsWith(QLatin1Char('e')))
                p.flush();
            p.token.append(c);
        }
    }
    p.flush();
    p.apply();
    return p.commands;
}

QPainterPath toPainterPath(const QList<Command> &commands, double scale, QPointF offset)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    bool started = false;
    // Scaled first, then moved: with scale 2 and offset (10, 0), the point (3, 4) lands on (16,
    // 8).
    auto map = [&](QPointF p) { return QPointF(offset.x() + scale * p.x(), offset.y() + scale * p.y()); };
    for (const Command &command : commands) {
        switch (command.kind) {
        case Command::move:
            // The points are indexed unchecked, so a list not made by parse() must hold one point
            // for a move or line and three for a cubic.
            path.moveTo(map(command.points[0]));
            started = true;
            break;
        case Command::line:
            if (started)   // with no current point there is nothing to draw from
                path.lineTo(map(command.points[0]));
            break;
        case Command::cubic:
            if (started)
                path.cubicTo(map(command.points[0]), map(command.points[1]), map(command.points[2]));
            break;
        case Command::close:
            if (started)
                path.closeSubpath();
            break;
        }
    }
    return path;
}

} // namespace SvgPath

SVGShape::SVGShape(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void SVGShape::setD(const QString &d)
{
    if (d == m_d)
        return;
    m_d = d;
    emit dChanged();
    update();
}

void SVGShape::setViewBox(const QSizeF &box)
{
    // The sides are divisors when the path is fitted, so a box without a positive width and height
    // is refused and the old one stays.
    if (box == m_viewBox || box.width() <= 0 || box.height() <= 0)
        return;
    m_viewBox = box;
    emit viewBoxChanged();
    update();
}

void SVGShape::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void SVGShape::setSource(const QUrl &source)
{
    if (source == m_source)
        return;
    m_source = source;
    const QString file = source.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + source.path()
                                                                  : source.toLocalFile();
    QFile f(file);
    // A file that cannot be opened leaves `d` as it was, though the source still changes. The text
    // is trimmed because parse() does not separate numbers at line ends: one after the last number
    // would spoil that number.
    if (f.open(QIODevice::ReadOnly))
        setD(QString::fromUtf8(f.readAll()).trimmed());
    emit sourceChanged();
}

QPainterPath SVGShape::path(const QRectF &rect) const
{
    // A box of 100 by 100 in a rectangle of 200 by 100 gets min(2, 1) = 1, and the spare width
    // stays empty on the right.
    const double s = std::min(rect.width() / m_viewBox.width(), rect.height() / m_viewBox.height());
    return SvgPath::toPainterPath(SvgPath::parse(m_d), s, rect.topLeft());
}

QVariantList SVGShape::commandsIn(const QRectF &rect) const
{
    const double s = std::min(rect.width() / m_viewBox.width(), rect.height() / m_viewBox.height());
    // Indexed by Command::Kind, so the order must follow the enum.
    static const char *const names[] = {"M", "L", "C", "Z"};
    QVariantList list;
    for (const SvgPath::Command &command : SvgPath::parse(m_d)) {
        QVariantList points;
        for (const QPointF &p : command.points)
            points.append(QVariantMap{{QStringLiteral("x"), rect.x() + s * p.x()},
                                      {QStringLiteral("y"), rect.y() + s * p.y()}});
        list.append(QVariantMap{{QStringLiteral("command"), QString::fromLatin1(names[command.kind])},
                                {QStringLiteral("points"), points}});
    }
    return list;
}

void SVGShape::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_color);
    painter->drawPath(path(QRectF(0, 0, width(), height())));
}
