#pragma once

// Values fixed when the application is built (Config.xcconfig, compiled in). Each value is read
// once, at its first use; a missing or malformed value stops the application with a message
// saying how to fix the build configuration.

#include <QHash>
#include <QString>
#include <QUrl>

namespace Config {

// The text stored under `key`; stops the application when it is missing or empty.
QString info(const QString &key);
// A setting a build may leave out: its text, or `fallback` when it is missing or empty.
QString infoOr(const QString &key, const QString &fallback);

QUrl apiURL();          // "OrbelAPIURL"
QUrl supabaseURL();     // "OrbelSupabaseURL"
QString supabaseKey();  // "OrbelSupabaseKey"
QUrl website();         // "OrbelWebsiteURL"

// A page of the product web site ("legal", "terms", "privacy"), under "en/" when English is active.
QUrl site(const QString &page);

// One of our own base-URL keys ("OrbelSpotifyAPIURL", "OrbelDeezerAPIURL", "OrbelLyricsURL",
// "OrbelAppleMusicURL", "OrbelUpdateFeedURL"), read once and kept.
QUrl serviceURL(const QString &key);

// The application's version ("CFBundleShortVersionString").
QString version();

// Replaces the compiled-in dictionary and forgets every value read so far.
void setDictionaryForTesting(const QHash<QString, QString> &dictionary);

// Replaces the compiled-in values of the keys in `values` for the rest of the run (the other keys
// keep theirs) and forgets every value read so far. Only the automation channel calls it, for the
// services of a test: see Automation::useTestServices.
void overrideForRun(const QHash<QString, QString> &values);

} // namespace Config
