#pragma once

#include "navigation/UpdatePrompt.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The release an update check found.
struct UpdateAvailable
{
    Q_GADGET
    QML_VALUE_TYPE(updateAvailable)
    Q_PROPERTY(QString version MEMBER version)
    Q_PROPERTY(QString notes READ notesText)
    Q_PROPERTY(bool hasNotes READ hasNotes)
public:
    QString version;
    std::optional<QString> notes;
    QString notesText() const { return notes.value_or(QString()); }
    bool hasNotes() const { return notes.has_value(); }
    friend bool operator==(const UpdateAvailable &, const UpdateAvailable &) = default;
};

// The app's side of software updates: starts the update checker at creation (with a background
// check when automatic checks are on), offers the user's check, the automatic-check switch and
// the version, and publishes what the last check found. A check the user starts opens the
// checker's own window (`prompt`), which answers it and fetches the version found into the
// user's downloads folder; background checks only publish. Nothing is installed.
class Updater : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created once by the application")
    Q_PROPERTY(QVariant available READ availableVariant NOTIFY availableChanged)
    Q_PROPERTY(bool hasAvailable READ hasAvailable NOTIFY availableChanged)
    Q_PROPERTY(bool dismissed READ dismissed WRITE setDismissed NOTIFY dismissedChanged)
    Q_PROPERTY(bool automaticallyChecks READ automaticallyChecks WRITE setAutomaticallyChecks NOTIFY automaticallyChecksChanged)
    Q_PROPERTY(QString currentVersion READ currentVersion CONSTANT)
    Q_PROPERTY(UpdatePrompt *prompt READ prompt CONSTANT)

public:
    // The feed comes from the build configuration ("OrbelUpdateFeedURL"), the automatic-check
    // flag from the checker's own settings file.
    explicit Updater(QObject *parent = nullptr);
    // For tests: a checker of their own (downloads still go to the user's downloads folder).
    explicit Updater(UpdateController *controller, QObject *parent = nullptr);

    std::optional<UpdateAvailable> available() const { return m_available; }
    bool hasAvailable() const { return m_available.has_value(); }
    bool dismissed() const { return m_dismissed; }
    void setDismissed(bool dismissed);
    bool automaticallyChecks() const;
    void setAutomaticallyChecks(bool on);
    QString currentVersion() const;
    UpdateController *controller() const { return m_controller; }
    UpdatePrompt *prompt() const { return m_prompt; }

    Q_INVOKABLE void checkForUpdates();

signals:
    void availableChanged();
    void dismissedChanged();
    void automaticallyChecksChanged();

private:
    void start();
    void setAvailable(std::optional<UpdateAvailable> available);
    QVariant availableVariant() const;

    std::optional<UpdateAvailable> m_available;
    bool m_dismissed = false;
    UpdateController *m_controller = nullptr;
    UpdatePrompt *m_prompt = nullptr;
};
