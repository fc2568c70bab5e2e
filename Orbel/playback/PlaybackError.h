#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The one error type that engines throw out of `play`. The message is
// already translated when the error is made; `trackItself` says that this
// track can never be played on this service, whatever the user does (the
// player uses it to decide on auto-skip).
class PlaybackError : public std::exception {
public:
    explicit PlaybackError(QString message, bool trackItself = false)
        : m_message(std::move(message)), m_trackItself(trackItself), m_utf8(m_message.toUtf8()) {}

    const QString &message() const noexcept { return m_message; }
    bool trackItself() const noexcept { return m_trackItself; }
    QString localizedDescription() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    bool m_trackItself = false;
    QByteArray m_utf8;
};
