#pragma once

#include <QString>

#include <optional>

// A text that identifies this computer to the backend, stable across runs.
namespace DeviceFingerprint {

// The fingerprint of this computer: the machine's fingerprint when the machine id can be read,
// else the one kept under "deviceId" in the standard defaults (made on first use).
QString current();

// Same, reading the machine id from the given file (tests hand their own).
QString fromMachineIdFile(const QString &path);

// An app-specific keyed hash of the machine id in the given file, as an upper-case UUID text;
// none when the file is missing or does not hold a machine id. The raw machine id is never sent:
// other programs could match it, and it should not leave the machine.
std::optional<QString> machineFingerprint(const QString &path);

// The stored fallback: "deviceId" from the standard defaults, or a new random UUID text; either
// way written back under "deviceId".
QString storedFingerprint();

} // namespace DeviceFingerprint
