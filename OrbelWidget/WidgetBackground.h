#pragma once

#include <QList>
#include <QString>

#include <optional>

// The placed widget's background, chosen per widget in the host ("Fond"). `automatic` follows
// the desktop's appearance; `light` and `dark` force theirs on the widget.
enum class WidgetBackground { automatic, light, dark };

namespace WidgetBackgrounds {
// The three choices in the order they are offered.
const QList<WidgetBackground> &all();
QString rawValue(WidgetBackground background);
// Only "automatic", "light" and "dark" name a background.
std::optional<WidgetBackground> fromRawValue(const QString &raw);
// "Comme le système", "Clair", "Sombre": shown as written.
QString displayText(WidgetBackground background);
// The title of the choice: "Fond".
QString typeDisplayText();
} // namespace WidgetBackgrounds
