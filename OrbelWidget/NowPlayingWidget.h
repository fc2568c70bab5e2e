#pragma once

#include "WidgetBackground.h"

#include <QList>
#include <QSizeF>
#include <QString>

#include <optional>

// The sizes a widget can be placed in.
enum class WidgetFamily { small, medium, large };

// The one widget the plug-in offers, as the host's gallery shows it.
namespace NowPlayingWidget {
// The name under which the application asks for a reload; the app sends the same text.
QString kind();
QString displayName();   // "En cours"
QString description();
// Small, medium, large: the only sizes offered.
const QList<WidgetFamily> &supportedFamilies();
QString familyName(WidgetFamily family);   // "small", "medium", "large"
std::optional<WidgetFamily> familyFromName(const QString &name);
// The widget's size in points in the host's window.
QSizeF displaySize(WidgetFamily family);
} // namespace NowPlayingWidget

// The configuration the host keeps per placed widget; a new widget follows the system.
struct WidgetStyle {
    WidgetBackground background = WidgetBackground::automatic;

    static QString title() { return WidgetBackgrounds::typeDisplayText(); }
    friend bool operator==(const WidgetStyle &, const WidgetStyle &) = default;
};
