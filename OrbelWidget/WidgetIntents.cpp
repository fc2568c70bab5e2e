/*
 * Turns a button's command name into a posted command; an unknown name posts and emits nothing.
 */
#include "WidgetIntents.h"

#include "playback/WidgetCommand.h"

bool WidgetIntents::run(const QString &command)
{
    const auto known = WidgetCommands::fromMember(command);
    if (!known)
        return false;
    const bool sent = WidgetCommands::post(*known);
    emit ran(command);
    return sent;
}
