#pragma once

#include "common/AppHarness.h"
#include "common/Standin.h"

#include <QJsonObject>
#include <QObject>

#include <memory>

// The fixture of the tests that start the real application: before each test function, a fresh
// orbel-standin on free ports of its own (its backend remembers the first sign-in of a computer,
// and every app run starts with an empty keyring), given the settings the test class names. Start
// the app against it with `AppRun app(standin(), …)`. A test class derives from it instead of
// QObject; Qt Test runs its init() and cleanup() around every test function.
class AppFixture : public QObject
{
    Q_OBJECT
public:
    explicit AppFixture(const QJsonObject &standinSettings = {});
    ~AppFixture() override;

protected:
    Standin &standin() const { return *m_standin; }
    // The settings of a run that opens on the main window: onboarding finished, in `language`.
    static QJsonObject mainWindowSettings(const QString &language = QStringLiteral("fr"));

private slots:
    void init();
    void cleanup();

private:
    const QJsonObject m_standinSettings;
    std::unique_ptr<Standin> m_standin;
};
