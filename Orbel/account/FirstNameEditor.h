#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <qcoro/qcorotask.h>

class Session;
// The generated meta-object code needs the whole type of the session property.
Q_MOC_INCLUDE("account/Session.h")

// The first-name row of the profile page: what the field shows, whether the save button may be
// used, and the save with its outcome (a tick held for a moment, or a failure line). Made afresh
// each time the page is shown.
class FirstNameEditor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Session *session READ session WRITE setSession NOTIFY sessionChanged)
    // The typed text once the user edited the field, else the session's display name.
    Q_PROPERTY(QString shownName READ shownName NOTIFY stateChanged)
    // Something new to save: the trimmed name is not empty and differs from the display name.
    Q_PROPERTY(bool changed READ changed NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(bool saved READ saved NOTIFY stateChanged)
    // How long the tick stays after a save, in milliseconds.
    Q_PROPERTY(int savedHold READ savedHold WRITE setSavedHold NOTIFY savedHoldChanged)

public:
    explicit FirstNameEditor(QObject *parent = nullptr);

    // Without white space at both ends: the Unicode space separators (no-break space included) and
    // the tab. Line breaks stay.
    static QString trimmed(const QString &name);

    Session *session() const { return m_session; }
    void setSession(Session *session);
    QString shownName() const;
    bool changed() const;
    bool canSave() const { return changed() && !m_saving; }
    bool saving() const { return m_saving; }
    bool failed() const { return m_failed; }
    bool saved() const { return m_saved; }
    int savedHold() const { return m_hold.interval(); }
    void setSavedHold(int milliseconds);

    // Each edit of the field; clears a failure line.
    Q_INVOKABLE void edit(const QString &text);
    // Return in the field and the button: saves the shown name, trimmed, unless it is empty or a
    // save is already running (Return saves even an unchanged name).
    Q_INVOKABLE void save();
    QCoro::Task<> saveFirstName(QString name);

signals:
    void sessionChanged();
    void stateChanged();
    void savedHoldChanged();

private:
    void endHold();

    QPointer<Session> m_session;
    std::optional<QString> m_firstName;
    bool m_saving = false;
    bool m_failed = false;
    bool m_saved = false;
    QTimer m_hold;
};
