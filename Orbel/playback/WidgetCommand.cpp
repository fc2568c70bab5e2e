/*
 * Maps each widget command to its text form and back, and sends it as a D-Bus signal. The case
 * name is the root: the full name is built from it, and both parsers walk the command list and
 * compare against those same built names, so writing and reading cannot drift apart. A command
 * added to the enum needs its entry in the list and in both switches, or the parsers will not find
 * it.
 */
#include "playback/WidgetCommand.h"

#include <QDBusConnection>
#include <QDBusMessage>

const QList<WidgetCommand> &WidgetCommands::all()
{
    static const QList<WidgetCommand> commands{WidgetCommand::toggle, WidgetCommand::next,
                                               WidgetCommand::previous, WidgetCommand::shuffle,
                                               WidgetCommand::repeatOne};
    return commands;
}

QString WidgetCommands::caseName(WidgetCommand command)
{
    // There is no default case, so a compiler that checks enum switches can point out a missing
    // one.
    switch (command) {
    case WidgetCommand::toggle:
        return QStringLiteral("toggle");
    case WidgetCommand::next:
        return QStringLiteral("next");
    case WidgetCommand::previous:
        return QStringLiteral("previous");
    case WidgetCommand::shuffle:
        return QStringLiteral("shuffle");
    case WidgetCommand::repeatOne:
        return QStringLiteral("repeatOne");
    }
    return {};
}

QString WidgetCommands::notificationName(WidgetCommand command)
{
    return QLatin1String(interface) + u'.' + caseName(command);
}

std::optional<WidgetCommand> WidgetCommands::fromNotificationName(const QString &name)
{
    for (WidgetCommand command : all()) {
        if (name == notificationName(command))
            return command;
    }
    return std::nullopt;
}

std::optional<WidgetCommand> WidgetCommands::fromMember(const QString &member)
{
    for (WidgetCommand command : all()) {
        if (member == caseName(command))
            return command;
    }
    return std::nullopt;
}

QString WidgetCommands::intentTitle(WidgetCommand command)
{
    switch (command) {
    case WidgetCommand::toggle:
        return QStringLiteral("Lecture / pause");
    case WidgetCommand::next:
        return QStringLiteral("Titre suivant");
    case WidgetCommand::previous:
        return QStringLiteral("Titre précédent");
    case WidgetCommand::shuffle:
        return QStringLiteral("Lecture aléatoire");
    case WidgetCommand::repeatOne:
        return QStringLiteral("Répéter le morceau");
    }
    return {};
}

bool WidgetCommands::post(WidgetCommand command)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // True only means the message was queued on the connection: a signal has no reply, so a
    // missing listener goes unnoticed.
    return bus.send(QDBusMessage::createSignal(QLatin1String(path), QLatin1String(interface), caseName(command)));
}
