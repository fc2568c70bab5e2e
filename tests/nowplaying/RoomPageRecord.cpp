#include "RoomPageRecord.h"

#include "common/Standin.h"

#include <algorithm>

QList<QJsonObject> roomPageRecord(const Standin &standin, const QString &kind)
{
    QList<QJsonObject> entries;
    for (const RecordedRequest &request : standin.requests(QStringLiteral("backend"))) {
        if (request.path() != "/room/embed/log")
            continue;
        const QJsonObject entry = request.json().object();
        if (entry.value(QStringLiteral("kind")).toString() == kind)
            entries.append(entry);
    }
    // `seq` decides the order, whatever order the requests were logged in; an entry without it
    // counts as 0 and comes early.
    std::sort(entries.begin(), entries.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("seq")).toInt() < b.value(QStringLiteral("seq")).toInt();
    });
    return entries;
}
