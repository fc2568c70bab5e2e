#pragma once

#include <QString>
#include <QUrl>

#include <exception>
#include <optional>

// A catalogue song, as the catalogue answers it.
struct MusicKitSong {
    QString id;
    QString title;
    QString artistName;
    QString albumTitle;
    double duration = 0; // seconds
    QUrl artworkURL;
    QUrl previewURL;

    friend bool operator==(const MusicKitSong &, const MusicKitSong &) = default;
};

// One entry of the application player's queue. Entries are compared by
// identity: the same song queued twice gives two different entries. An entry
// without a song stands for an item of another kind (a music video).
struct MusicKitQueueEntry {
    quint64 entryID = 0;
    QString itemID;
    std::optional<MusicKitSong> song;

    static MusicKitQueueEntry of(const MusicKitSong &song);
    static MusicKitQueueEntry ofOtherItem(const QString &itemID);

    friend bool operator==(const MusicKitQueueEntry &a, const MusicKitQueueEntry &b)
    {
        return a.entryID == b.entryID;
    }
};

enum class MusicAuthorizationStatus { notDetermined, denied, restricted, authorized };

enum class MusicPlaybackStatus { stopped, playing, paused, interrupted, seekingForward, seekingBackward };

struct MusicSubscription {
    bool canPlayCatalogContent = false;
};

// Every failure of the layer. `developerToken` stands for a catalogue that
// refuses this build's credentials; `network` for no answer at all; `denied`
// for a user who cancelled the authorisation.
class MusicKitError : public std::exception {
public:
    enum Kind { developerToken, network, denied, other };
    MusicKitError(Kind kind, QByteArray what) : m_kind(kind), m_what(std::move(what)) {}
    Kind kind() const noexcept { return m_kind; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QByteArray m_what;
};
