#pragma once

#include "navigation/Toast.h"
#include "navigation/ToastList.h"

#include <QEventLoop>
#include <QHash>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

// The queue of passing messages on screen, each with its countdown and, for an undoable one,
// the undo and commit actions its poster registered. A toast ends by expiring (its commit then
// starts) or by its undo button (its undo runs and its commit is dropped).
//
// Posting: build the toast, register undo and commit under its id, then push. From C++ `post`
// does all three.
//
// What the user saw done stays done: when the application quits, the commits of the toasts still
// up run at once, and the quit waits a few seconds at most for them and for commits already
// running.
class Toaster : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY toastsChanged)
    // The toasts as rows that keep their identity, for the host's list of cards.
    Q_PROPERTY(QAbstractItemModel *cards READ cards CONSTANT)

public:
    using Undo = std::function<void()>;
    using Commit = std::function<QCoro::Task<>()>;

    // The longest a quit waits for the commits.
    static constexpr std::chrono::milliseconds quitWait{3000};

    explicit Toaster(QObject *parent = nullptr);
    ~Toaster() override;

    const QList<Toast> &toasts() const { return m_cards->toasts(); }
    int count() const { return int(toasts().size()); }
    QAbstractItemModel *cards() const { return m_cards; }
    bool hasTimer(const QUuid &id) const { return m_timers.contains(id); }
    bool hasUndo(const QUuid &id) const { return m_undos.contains(id); }
    bool hasCommit(const QUuid &id) const { return m_commits.contains(id); }

    void setUndo(const QUuid &id, Undo undo);
    void setCommit(const QUuid &id, Commit commit);
    Q_INVOKABLE void push(const Toast &toast);
    // Registers the actions (when given) and pushes.
    void post(const Toast &toast, Undo undo = {}, Commit commit = {});

    Q_INVOKABLE void undo(const QUuid &id);
    Q_INVOKABLE void expire(const QUuid &id);
    Q_INVOKABLE void dismiss(const QUuid &id);

    // Ends every toast that has a commit, running the commits at once, then waits until they
    // and any commit already started have finished, or `limit` has passed. Runs at quit.
    void commitPending(std::chrono::milliseconds limit = quitWait);
    // Commits started and not finished yet.
    int runningCommits() const { return m_running->count; }

    // For QML posters: a new toast of a kind, and the actions as functions. A commit function
    // may return a promise; nothing waits for it.
    Q_INVOKABLE Toast make(const QString &message, Toast::Kind kind) const { return Toast::make(message, kind); }
    Q_INVOKABLE Toast custom(const QString &message, const QString &symbol, double duration, bool undoable) const;
    Q_INVOKABLE void setUndoFunction(const QUuid &id, const QJSValue &function);
    Q_INVOKABLE void setCommitFunction(const QUuid &id, const QJSValue &function);

signals:
    void toastsChanged();

private:
    // Shared with the commits, which may outlive the toaster.
    struct Running
    {
        int count = 0;
        QPointer<QEventLoop> waiter;
    };
    static QCoro::Task<> runCommit(Commit commit, std::shared_ptr<Running> running);

    ToastList *m_cards = new ToastList(this);
    QHash<QUuid, QTimer *> m_timers;
    QHash<QUuid, Undo> m_undos;
    QHash<QUuid, Commit> m_commits;
    std::shared_ptr<Running> m_running = std::make_shared<Running>();
};
