#pragma once

#include "NowPlayingWidget.h"

#include <QString>

// What the host keeps of each placed widget (its size and its "Fond" choice), by placement name,
// in one JSON file ($XDG_CONFIG_HOME/Orbel/widget-host.json by default). A value that does not
// read falls back to the default of a new widget: small, following the system.
class WidgetPlacements
{
public:
    explicit WidgetPlacements(QString filePath = defaultFilePath());
    static QString defaultFilePath();

    WidgetStyle style(const QString &placement) const;
    WidgetFamily family(const QString &placement) const;
    // Written at once, atomically; false when the file cannot be written.
    bool setStyle(const QString &placement, const WidgetStyle &style);
    bool setFamily(const QString &placement, WidgetFamily family);

private:
    QString value(const QString &placement, const QString &key) const;
    bool setValue(const QString &placement, const QString &key, const QString &value);

    QString m_path;
};
