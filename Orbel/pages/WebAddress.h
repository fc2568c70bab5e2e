#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// An address taken from a service's answer, kept only when it parses strictly as an http or https
// URL with a host: anything else (a script, a file, a custom scheme, text that is no URL) is never
// loaded or opened.
std::optional<QUrl> webAddress(const QString &text);
std::optional<QUrl> webAddress(const std::optional<QString> &text);
