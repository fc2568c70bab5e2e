#pragma once

// Shared with the widget: this file and WidgetCommand.cpp use nothing but Qt.

#include <QList>
#include <QString>

#include <optional>

// The widget's five transport commands, in this order. Each is sent as a
// D-Bus signal on the session bus: object `path`, interface `interface`, the
// command's case name as the member. The application answers by reloading
// the widget with the `reload` signal on the same object and interface.
enum class WidgetCommand { toggle, next, previous, shuffle, repeatOne };

namespace WidgetCommands {
inline constexpr const char *path = "/com/drumvex/ganto/widget";
inline constexpr const char *interface = "com.drumvex.ganto.widget";
inline constexpr const char *reloadMember = "reload";
// The widget kind whose timelines the application asks to reload.
inline constexpr const char *nowPlayingKind = "NowPlaying";

const QList<WidgetCommand> &all();
// "toggle", "next", "previous", "shuffle", "repeatOne".
QString caseName(WidgetCommand command);
// "com.drumvex.ganto.widget." followed by the case name.
QString notificationName(WidgetCommand command);
// The command whose full name is exactly `name`; none for any other text.
std::optional<WidgetCommand> fromNotificationName(const QString &name);
// The command whose case name is exactly `member`.
std::optional<WidgetCommand> fromMember(const QString &member);
// The French title of the widget button's intent (the widget translates it).
QString intentTitle(WidgetCommand command);

// Sends the command's signal on the session bus; false when there is no bus.
// Nothing is learnt about the application.
bool post(WidgetCommand command);
} // namespace WidgetCommands
