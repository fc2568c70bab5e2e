#include "design/UISounds.h"

#include "audio/MediaPlayerTeardown.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QFile>
#include <QJSEngine>
#include <QMediaPlayer>
#include <QUrl>

UISounds *UISounds::instance()
{
    static UISounds *sounds = [] {
        auto *created = new UISounds;
        // The media backend's threads post to the application's event loop: a player still alive
        // when the application object goes would post to a loop that no longer exists.
        qAddPostRoutine([] { instance()->releasePlayers(); });
        return created;
    }();
    return sounds;
}

void UISounds::releasePlayers()
{
    // Finished players waiting for their deferred deletion too: no event loop will run it now.
    const QList<QMediaPlayer *> players = findChildren<QMediaPlayer *>(Qt::FindDirectChildrenOnly);
    for (QMediaPlayer *player : players) {
        emptyBeforeDeletion(player);
        delete player;
    }
    m_players.clear();
}

UISounds *UISounds::create(QQmlEngine *, QJSEngine *)
{
    UISounds *sounds = instance();
    QJSEngine::setObjectOwnership(sounds, QJSEngine::CppOwnership);
    return sounds;
}

UISounds::UISounds(QObject *parent)
    : QObject(parent)
{
}

void UISounds::play(const QString &name, const QString &extension, float volume)
{
    const QString path = QStringLiteral(":/sounds/%1.%2").arg(name, extension);
    if (name.contains(QLatin1Char('/')) || !QFile::exists(path))
        return;

    auto *player = new QMediaPlayer(this);
    auto *output = new QAudioOutput(player);
    player->setAudioOutput(output);
    player->setSource(QUrl(QStringLiteral("qrc") + path));
    if (player->error() != QMediaPlayer::NoError) {
        delete player;
        return;
    }
    // Finished players leave the list only now, keeping the order of the others.
    m_players.removeIf([](QMediaPlayer *p) {
        if (p->playbackState() == QMediaPlayer::PlayingState)
            return false;
        emptyBeforeDeletion(p);
        p->deleteLater();
        return true;
    });
    m_players.append(player);
    output->setVolume(std::clamp(volume, 0.0f, 1.0f));
    player->play();
}
