#include "design/Wispling.h"

#include "core/Blanks.h"
#include "design/AvatarPicture.h"
#include "design/Theme.h"

#include <QFile>
#include <QHash>
#include <QJSEngine>
#include <QPainter>
#include <QQuickWindow>

#include <optional>

namespace {

struct Shared
{
    QString scriptPath = QStringLiteral(":/scripts/wispling-motion.js");
    std::unique_ptr<QJSEngine> engine;
    // The engine's global object, held for as long as the engine: the values a frame makes live
    // beside it, so the page that holds them is not handed back to the system after every frame
    // (and asked for again at the next).
    QJSValue global;
    bool decided = false;
    std::optional<QDateTime> epoch;
    QHash<QString, Wispling::Picture> stillCache;
    int calls = 0;
};

Shared &shared()
{
    static Shared state;
    return state;
}

// TextEncoder for scripts that want UTF-8 bytes; QJSEngine has none of its own.
constexpr auto textEncoder =
    "globalThis.TextEncoder = class { encode(s) { const u = unescape(encodeURIComponent(s));"
    " const a = new Uint8Array(u.length); for (let i = 0; i < u.length; i++) a[i] = u.charCodeAt(i);"
    " return a; } };";

bool isBlankName(const QString &text)
{
    return trimBlanks(text).isEmpty();
}

} // namespace

Wispling::Wispling(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_appeared(QDateTime::currentDateTimeUtc())
{
    setImplicitSize(m_size, m_size);
    setAntialiasing(true);
    connect(&m_timer, &BeatTimer::timeout, this, &Wispling::render);
    if (Theme *theme = Theme::instance()) {
        connect(theme, &Theme::reduceMotionChanged, this, &Wispling::updateMotion);
        connect(theme, &Theme::appearanceChanged, this, [this] { update(); });
    }
}

Wispling::~Wispling() = default;

void Wispling::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit nameChanged();
    render();
}

void Wispling::setSize(qreal size)
{
    if (qFuzzyCompare(size, m_size))
        return;
    m_size = size;
    setImplicitSize(size, size);
    emit sizeChanged();
}

void Wispling::setAnimate(bool animate)
{
    if (animate == m_animate)
        return;
    m_animate = animate;
    emit animateChanged();
    updateMotion();
}

bool Wispling::moving() const
{
    const Theme *theme = Theme::instance();
    return m_animate && !(theme && theme->reduceMotion());
}

void Wispling::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        disconnect(m_windowVisibility);
        if (value.window)
            m_windowVisibility = connect(value.window, &QWindow::visibilityChanged, this, &Wispling::updateMotion);
    }
    if (change == ItemVisibleHasChanged || change == ItemSceneChange) {
        // Every appearance plays the intro again.
        if (isVisible() && window())
            m_appeared = QDateTime::currentDateTimeUtc();
        updateMotion();
    }
}

void Wispling::updateMotion()
{
    const bool nowMoving = moving();
    if (nowMoving != m_wasMoving) {
        m_wasMoving = nowMoving;
        emit movingChanged();
    }
    // The timer runs only while the avatar moves and is on screen: a hidden or minimised window
    // draws nothing, but the timer would still run the script 30 times a second.
    const QQuickWindow *shownIn = window();
    const bool onScreen = isVisible() && shownIn && shownIn->isVisible()
                          && shownIn->visibility() != QWindow::Minimized;
    if (nowMoving && onScreen)
        m_timer.start();
    else
        m_timer.stop();
    render();
}

void Wispling::render()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    m_picture = moving() ? frame(seed(m_name), now, progress(m_appeared, now)) : frame(seed(m_name), now, 0);
    update();
}

void Wispling::paint(QPainter *painter)
{
    const qreal side = std::min(width(), height());
    const QRectF square((width() - side) / 2, (height() - side) / 2, side, side);
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_picture && m_picture->isValid()) {
        // Scaled to fit, aspect kept.
        const QSizeF picture = m_picture->size();
        QRectF target = square;
        if (!picture.isEmpty()) {
            const QSizeF fitted = picture.scaled(square.size(), Qt::KeepAspectRatio);
            target = QRectF(square.center().x() - fitted.width() / 2, square.center().y() - fitted.height() / 2,
                            fitted.width(), fitted.height());
        }
        if (const SvgShapes *shapes = m_picture->shapes())
            m_kept.draw(painter, *shapes, m_picture->text(), target);
        else
            m_picture->render(painter, target);
        return;
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(Theme::instance() ? Theme::instance()->zinc200() : QColor(0xE4E4E7));
    painter->drawEllipse(square);
}

QString Wispling::seed(const QString &name)
{
    return isBlankName(name) ? QStringLiteral("Orbel") : name;
}

double Wispling::progress(const QDateTime &appeared, const QDateTime &date)
{
    return std::min(double(appeared.msecsTo(date)) / 1000.0 / 0.4, 1.0);
}

QJSEngine *Wispling::context()
{
    Shared &state = shared();
    if (state.decided)
        return state.engine.get();
    state.decided = true;
    QFile file(state.scriptPath);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = file.readAll();
    const QString script = QString::fromUtf8(bytes);
    if (script.toUtf8() != bytes)   // not valid UTF-8
        return nullptr;
    auto engine = std::make_unique<QJSEngine>();
    // The engine has no globalThis of its own: the polyfill and the script expect one.
    engine->globalObject().setProperty(QStringLiteral("globalThis"), engine->globalObject());
    engine->evaluate(QString::fromLatin1(textEncoder));
    // A script that throws while loading still leaves the engine; whether wisplingFrame exists
    // decides whether pictures come.
    engine->evaluate(script, state.scriptPath);
    state.global = engine->globalObject();
    state.engine = std::move(engine);
    return state.engine.get();
}

QString Wispling::frameText(const QString &name, double ms, double value)
{
    QJSEngine *engine = context();
    if (!engine)
        return {};
    QJSValue function = shared().global.property(QStringLiteral("wisplingFrame"));
    if (!function.isCallable())
        return {};
    ++shared().calls;
    // The name travels as an argument, never as script text.
    const QJSValue result = function.call({QJSValue(name), QJSValue(ms), QJSValue(value)});
    if (result.isError() || result.isUndefined() || result.isNull())
        return {};
    return result.toString();
}

Wispling::Picture Wispling::frame(const QString &name, const QDateTime &date, double value)
{
    Shared &state = shared();
    if (value == 0) {
        const auto cached = state.stillCache.constFind(name);
        if (cached != state.stillCache.cend())
            return *cached;
    }
    if (!state.epoch)
        state.epoch = QDateTime::currentDateTimeUtc();
    const double ms = double(state.epoch->msecsTo(date));
    const QString svg = frameText(name, ms, value);
    if (svg.isEmpty())
        return {};
    auto picture = std::make_shared<const AvatarPicture>(svg);
    if (!picture->isValid())
        return {};
    if (value == 0)
        state.stillCache.insert(name, picture);
    return picture;
}

void Wispling::resetForTesting(const QString &scriptPath)
{
    Shared &state = shared();
    state.scriptPath = scriptPath;
    state.global = QJSValue();
    state.engine.reset();
    state.decided = false;
    state.epoch.reset();
    state.stillCache.clear();
    state.calls = 0;
}

int Wispling::scriptCallsForTesting()
{
    return shared().calls;
}
