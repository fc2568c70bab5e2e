/*
 * Holds a draft of the display name beside the session's own and saves it on request. An edit sets
 * the draft, which hides the session's name until a save succeeds; the save then drops the draft,
 * shows the tick and starts a one-shot timer, whose end unlocks the button.
 */
#include "account/FirstNameEditor.h"

#include "account/Session.h"

FirstNameEditor::FirstNameEditor(QObject *parent)
    : QObject(parent)
{
    m_hold.setSingleShot(true);
    m_hold.setInterval(1800);
    connect(&m_hold, &QTimer::timeout, this, &FirstNameEditor::endHold);
}

QString FirstNameEditor::trimmed(const QString &name)
{
    // Separator_Space does not cover control characters, hence the separate test for the tab.
    auto blank = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = name.size();
    while (start < end && blank(name.at(start)))
        ++start;
    while (end > start && blank(name.at(end - 1)))
        --end;
    return name.mid(start, end - start);
}

void FirstNameEditor::setSession(Session *session)
{
    if (m_session == session)
        return;
    if (m_session)
        disconnect(m_session, nullptr, this, nullptr);
    m_session = session;
    if (m_session)
        connect(m_session, &Session::displayNameChanged, this, &FirstNameEditor::stateChanged);
    emit sessionChanged();
    emit stateChanged();
}

QString FirstNameEditor::shownName() const
{
    // A field the user emptied is a draft that is set but empty, so it stays empty instead of
    // falling back to the session's name.
    if (m_firstName)
        return *m_firstName;
    return m_session ? m_session->displayName().value_or(QString()) : QString();
}

bool FirstNameEditor::changed() const
{
    // The comparison uses the trimmed text: with "Ana" as the display name, typing "Ana " offers
    // nothing to save.
    const QString name = trimmed(shownName());
    const QString current = m_session ? m_session->displayName().value_or(QString()) : QString();
    return !name.isEmpty() && name != current;
}

void FirstNameEditor::setSavedHold(int milliseconds)
{
    if (milliseconds == m_hold.interval())
        return;
    m_hold.setInterval(milliseconds);
    emit savedHoldChanged();
}

void FirstNameEditor::edit(const QString &text)
{
    m_firstName = text;
    m_failed = false;
    emit stateChanged();
}

void FirstNameEditor::save()
{
    saveFirstName(shownName());
}

QCoro::Task<> FirstNameEditor::saveFirstName(QString name)
{
    const QString trimmedName = trimmed(name);
    if (trimmedName.isEmpty() || m_saving || !m_session)
        co_return;
    QPointer<FirstNameEditor> self(this);
    m_saving = true;
    emit stateChanged();
    const bool stored = co_await m_session->setDisplayName(trimmedName);
    if (!self)
        co_return;
    if (stored) {
        m_firstName.reset();
        m_failed = false;
        m_saved = true;
        m_hold.start();   // the button stays disabled while the tick shows
    } else {
        m_failed = true;
        // A failure unlocks at once and keeps the draft for another try. After a success m_saving
        // stays true until endHold, which also blocks Return meanwhile.
        m_saving = false;
    }
    emit stateChanged();
}

void FirstNameEditor::endHold()
{
    m_saved = false;
    m_saving = false;
    emit stateChanged();
}
