#pragma once

#include "common/AtspiTree.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A screen reader on an application's accessibility tree (AT-SPI, on the session bus at
// `address`). The tree fills as views come on screen, so each look-up and action is tried for a
// while (up to a minute: on two loaded cores a program just started can take over twenty seconds
// to join the accessibility bus) before it gives up with a warning that shows the tree as it was. An action that the node performs but that the app turns down (behind
// a blocker) still counts as done: what it did is the caller's to check.
class ScreenReader
{
public:
    explicit ScreenReader(QString address, QString application = QStringLiteral("Orbel"));

    // Performs `action` on the first showing node of that name (and role, when given).
    bool act(const QString &name, const QString &role, const QString &action = QStringLiteral("Press")) const;
    // What it reads of the first showing node of that name (and role, when given).
    std::optional<AtspiDetails> read(const QString &name, const QString &role) const;
    // The name of the first node `wanted` takes; empty when none comes.
    QString firstNamed(const std::function<bool(const AtspiNode &)> &wanted) const;
    // Those of `names` that no node (of `role`, when given) carries once the time is up; empty as
    // soon as every one shows.
    QStringList missing(const QStringList &names, const QString &role = {}) const;
    // The tree as it is now, one "role:name" a node.
    QStringList shown() const;

    // Asks `step` again until it answers true; false, with a warning that says `error` and shows
    // the tree, when the time is up.
    bool retried(const std::function<bool()> &step, const QString &what) const;

private:
    QString m_address;
    QString m_application;
    mutable QString m_error;
};
