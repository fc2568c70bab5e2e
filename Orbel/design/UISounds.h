#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QMediaPlayer;
class QJSEngine;
class QQmlEngine;

// Short interface sounds from the application's resources (":/sounds/<name>.<extension>").
// Sounds overlap: each call gets its own player, kept until a later call finds it finished.
class UISounds : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static UISounds *instance();
    static UISounds *create(QQmlEngine *, QJSEngine *);

    // Plays the sound at `volume` (0…1) and returns at once; a missing resource plays nothing.
    Q_INVOKABLE void play(const QString &name, const QString &extension, float volume);
    static void playSound(const QString &name, const QString &extension, float volume)
    {
        instance()->play(name, extension, volume);
    }

    // The players that may still be sounding (tests).
    qsizetype playerCount() const { return m_players.size(); }

private:
    explicit UISounds(QObject *parent = nullptr);
    // Ends every player now, as the application object goes away.
    void releasePlayers();
    QList<QMediaPlayer *> m_players;
};
