#pragma once

#include "core/LibraryCard.h"
#include "core/MusicProvider.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The choices the library pages make from the session's library: which services a playlist
// filter offers and which one it starts on, what the listen page says above its shelves and which
// tracks it lists. QML reaches them through the `LibraryPages` singleton; providers travel as
// wire values there, with "" for none.
class LibraryPages : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr int homeTrackLimit = 10;

    explicit LibraryPages(QObject *parent = nullptr) : QObject(parent) {}

    // The services that have at least one of the cards, in the services' fixed order.
    static QList<MusicProvider> presentProviders(const QList<LibraryCard> &cards);
    // The filter in force: the user's pick once they made one, else the preferred service when
    // it has playlists, else none.
    static std::optional<MusicProvider> playlistSelection(bool chose, std::optional<MusicProvider> picked,
                                                          std::optional<MusicProvider> preferred,
                                                          const QList<MusicProvider> &present);

    Q_INVOKABLE QStringList presentServices(const QVariantList &cards) const;
    // The display name of a service by wire value ("" for none), shown untranslated.
    Q_INVOKABLE QString serviceName(const QString &provider) const;
    Q_INVOKABLE QString selection(bool chose, const QString &picked, const QString &preferred,
                                  const QStringList &present) const;
    // The cards of one service, in their order; all of them for "".
    Q_INVOKABLE QVariantList cardsOf(const QVariantList &cards, const QString &provider) const;
    // What shows between the carousel and the shelves: "accounts" (nothing linked yet, once the
    // library has loaded), "sync" (a linked service has never finished a sync) or "".
    Q_INVOKABLE QString listenNotice(bool libraryLoaded, const QVariantList &services) const;
    // The listen page's list: {title, lead, tracks} with the week's top tracks, or the liked ones
    // when there are none, at most ten; the texts still in French.
    Q_INVOKABLE QVariantMap homeTracks(const QVariantList &topTracks, const QVariantList &savedTracks) const;
};
