#include "navigation/Toaster.h"

#include <QCoreApplication>

#include <cmath>

Toaster::Toaster(QObject *parent)
    : QObject(parent)
{
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { commitPending(); });
}

// A toaster that goes without a quit (a view's own, a test's) drops what is left.
Toaster::~Toaster() = default;

void Toaster::setUndo(const QUuid &id, Undo undo)
{
    m_undos.insert(id, std::move(undo));
}

void Toaster::setCommit(const QUuid &id, Commit commit)
{
    m_commits.insert(id, std::move(commit));
}

void Toaster::post(const Toast &toast, Undo undo, Commit commit)
{
    if (undo)
        setUndo(toast.id, std::move(undo));
    if (commit)
        setCommit(toast.id, std::move(commit));
    push(toast);
}

void Toaster::push(const Toast &toast)
{
    m_cards->append(toast);
    emit toastsChanged();

    // The countdown belongs to the toaster (it goes with it) and only ever ends this one toast.
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    const double ms = std::isfinite(toast.duration) ? std::max(0.0, toast.duration * 1000.0) : 0.0;
    timer->setInterval(int(std::min(ms, double(std::numeric_limits<int>::max()))));
    const QUuid id = toast.id;
    connect(timer, &QTimer::timeout, this, [this, id] { expire(id); });
    // A second push of the same id replaces the countdown of the first.
    if (QTimer *old = m_timers.take(id))
        old->deleteLater();
    m_timers.insert(id, timer);
    timer->start();
}

void Toaster::expire(const QUuid &id)
{
    if (QTimer *timer = m_timers.value(id))
        timer->stop();
    if (m_commits.contains(id)) {
        Commit commit = m_commits.value(id);
        dismiss(id);
        // A fresh task of its own, after the toast has left; nothing waits for it (but a quit) and
        // it does not depend on the toaster living on.
        ++m_running->count;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [commit = std::move(commit), running = m_running] { runCommit(commit, running); }, Qt::QueuedConnection);
        return;
    }
    dismiss(id);
}

void Toaster::undo(const QUuid &id)
{
    if (QTimer *timer = m_timers.value(id))
        timer->stop();
    if (m_undos.contains(id)) {
        Undo action = m_undos.value(id);
        dismiss(id);
        action();
        return;
    }
    dismiss(id);
}

void Toaster::dismiss(const QUuid &id)
{
    if (QTimer *timer = m_timers.take(id))
        timer->deleteLater();
    m_undos.remove(id);
    m_commits.remove(id);
    if (m_cards->remove(id) > 0)
        emit toastsChanged();
}

QCoro::Task<> Toaster::runCommit(Commit commit, std::shared_ptr<Running> running)
{
    try {
        co_await commit();
    } catch (...) {
        // A commit shows its own failures; one that throws ends here.
    }
    if (--running->count == 0 && running->waiter)
        running->waiter->quit();
}

void Toaster::commitPending(std::chrono::milliseconds limit)
{
    QList<Commit> commits;
    const QList<Toast> shown = toasts();
    for (const Toast &toast : shown) {
        if (!m_commits.contains(toast.id))
            continue;
        commits.append(m_commits.value(toast.id));
        dismiss(toast.id);
    }
    for (const Commit &commit : std::as_const(commits)) {
        ++m_running->count;
        runCommit(commit, m_running);
    }
    if (m_running->count == 0)
        return;
    QEventLoop loop;
    m_running->waiter = &loop;
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    loop.exec();
}

Toast Toaster::custom(const QString &message, const QString &symbol, double duration, bool undoable) const
{
    Toast toast;
    toast.id = QUuid::createUuid();
    toast.message = message;
    toast.symbol = symbol;
    toast.duration = duration;
    toast.undoable = undoable;
    toast.startedAt = QDateTime::currentDateTimeUtc();
    return toast;
}

void Toaster::setUndoFunction(const QUuid &id, const QJSValue &function)
{
    if (!function.isCallable())
        return;
    setUndo(id, [function]() mutable { function.call(); });
}

void Toaster::setCommitFunction(const QUuid &id, const QJSValue &function)
{
    if (!function.isCallable())
        return;
    setCommit(id, [function]() mutable -> QCoro::Task<> {
        function.call();
        co_return;
    });
}
