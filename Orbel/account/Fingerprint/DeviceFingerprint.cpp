#include "account/Fingerprint/DeviceFingerprint.h"

#include "core/Defaults.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QUuid>

namespace {

const QString deviceIdKey = QStringLiteral("deviceId");

// Orbel's application id for app-specific machine ids: the same machine gives other programs
// unrelated values.
const QByteArray applicationId = QByteArray::fromHex("56d10f0dba844f1cb0a5f083ceadfd20");

QString upperUuidText(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

bool isMachineId(const QByteArray &text)
{
    if (text.size() != 32)
        return false;
    bool allZero = true;
    for (const char c : text) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex)
            return false;
        allZero = allZero && c == '0';
    }
    return !allZero;
}

} // namespace

namespace DeviceFingerprint {

std::optional<QString> machineFingerprint(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The file holds 32 hex digits and a line feed; anything longer is not a machine id.
    const QByteArray text = file.read(64).trimmed();
    if (!isMachineId(text))
        return std::nullopt;
    // HMAC-SHA256 keyed with the machine id over the application id, cut to 128 bits and marked
    // as a version-4 UUID (the systemd convention for app-specific machine ids).
    QByteArray digest = QMessageAuthenticationCode::hash(applicationId, QByteArray::fromHex(text),
                                                         QCryptographicHash::Sha256)
                            .left(16);
    digest[6] = char((digest[6] & 0x0F) | 0x40);
    digest[8] = char((digest[8] & 0x3F) | 0x80);
    return upperUuidText(QUuid::fromRfc4122(digest));
}

QString storedFingerprint()
{
    Defaults &defaults = Defaults::standard();
    const QJsonValue stored = defaults.value(deviceIdKey);
    QString id = stored.isString() ? stored.toString() : QString();
    if (id.isEmpty())
        id = upperUuidText(QUuid::createUuid());
    defaults.setValue(deviceIdKey, id);
    return id;
}

QString fromMachineIdFile(const QString &path)
{
    if (auto fingerprint = machineFingerprint(path))
        return *fingerprint;
    return storedFingerprint();
}

QString current()
{
    return fromMachineIdFile(QStringLiteral("/etc/machine-id"));
}

} // namespace DeviceFingerprint
