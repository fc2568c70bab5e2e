#pragma once

#include "musickit/CatalogMusicKit.h"

#include <QString>
#include <QUrl>

// The user's authorisation the way web apps get a music user token where the system has no
// MusicKit: a page in the sign-in window (its own off-the-record profile) loads MusicKit JS from
// `scriptURL`, configures it with the developer token and asks it to authorise; MusicKit JS's
// sign-in window opens over the page. The page is ours, shown under `pageOrigin` (the app's
// website) so that MusicKit JS has a web origin and its storage. It ends on "pova://musickit?…",
// which carries the user token, or the status "denied" (the user cancelled) or "failed"; closing
// the window is a cancel.
UserAuthorizer musicKitJsAuthorizer(QUrl scriptURL, QUrl pageOrigin, QString appBuild);

// The page's HTML; empty unless the script address is http or https.
QString musicKitJsPage(const QUrl &scriptURL, const QString &developerToken, const QString &appBuild);

// The user token the page's callback carries; throws MusicKitError (`denied`, or `other`).
QString musicKitJsResult(const QUrl &callback);
