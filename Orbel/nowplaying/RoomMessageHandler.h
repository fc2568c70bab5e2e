#pragma once

#include <QJsonValue>
#include <QObject>
#include <QString>

#include <functional>

// The one object the room page's web channel publishes. Its one slot is where the page's
// "pova" handler delivers each message, with the key that only the room's own main-frame script
// knows; the bridge decides what to make of it.
class RoomMessageHandler : public QObject
{
    Q_OBJECT
public:
    using Receiver = std::function<void(const QString &key, const QJsonValue &body)>;
    explicit RoomMessageHandler(Receiver receiver, QObject *parent = nullptr)
        : QObject(parent)
        , m_receiver(std::move(receiver))
    {
    }

public slots:
    void postMessage(const QString &key, const QJsonValue &body)
    {
        if (m_receiver)
            m_receiver(key, body);
    }

private:
    Receiver m_receiver;
};
