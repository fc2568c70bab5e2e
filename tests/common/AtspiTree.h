#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The accessibility tree of an application as a screen reader reads it over AT-SPI: the
// application on the session bus at `sessionBusAddress` whose name is `appName`.
struct AtspiNode
{
    QString name;
    QString role;
};

// Every node's name and role under the application's root, depth first; empty when the desktop's
// accessibility bus or the application cannot be reached. `error` says why.
QList<AtspiNode> atspiTree(const QString &sessionBusAddress, const QString &appName, QString *error);

// Performs `action` ("Press", "Toggle") on the first showing node of the application named `name`
// that offers it (and of `role` when given, as GetRoleName says it: "push button"), the way a
// screen reader activates a control. False when there is no such node or action, or the node
// refused; `error` says which.
bool atspiDoAction(const QString &sessionBusAddress, const QString &appName, const QString &name, const QString &role,
                   const QString &action, QString *error);

// What a screen reader reads of one node besides its name and role.
struct AtspiDetails
{
    QString name;
    QString role;
    QString description;
    // As GetActions names them: "Press", "Toggle", "Increase"…
    QStringList actions;
    // AT-SPI's states "checked" and "enabled".
    bool checked = false;
    bool enabled = false;
    // The value interface (a slider's), when the node has one.
    bool hasValue = false;
    double value = 0;
    double minimum = 0;
    double maximum = 0;
};

// The first showing node of the application named `name` (and of `role` when given, as
// GetRoleName says it); none when there is no such node, with `error` saying why.
std::optional<AtspiDetails> atspiDetails(const QString &sessionBusAddress, const QString &appName, const QString &name,
                                         const QString &role, QString *error);
