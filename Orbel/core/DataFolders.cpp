/*
 * Derives both paths as plain strings: the data folder is looked up again on each call, while the
 * track cache keeps its first answer.
 */
#include "core/DataFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace DataFolders {

QString data()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/Pova");
}

QString trackCache()
{
    static const QString folder =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)).filePath(QStringLiteral("Pova/tracks"));
    return folder;
}

} // namespace DataFolders
