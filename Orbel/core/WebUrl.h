#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// An address taken from an answer, kept only when it parses strictly as an http or https URL with
// a host; anything else (another scheme, a relative path, a malformed text) gives none.
std::optional<QUrl> webUrl(const QString &text);
std::optional<QUrl> webUrl(const std::optional<QString> &text);
