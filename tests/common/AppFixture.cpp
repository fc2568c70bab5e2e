#include "common/AppFixture.h"

#include <QTest>

AppFixture::AppFixture(const QJsonObject &standinSettings)
    : m_standinSettings(standinSettings)
{
}

AppFixture::~AppFixture() = default;

QJsonObject AppFixture::mainWindowSettings(const QString &language)
{
    return QJsonObject{{"onboardingFinished", true}, {"language", language}};
}

void AppFixture::init()
{
    m_standin = std::make_unique<Standin>();
    QVERIFY2(m_standin->isRunning(), "orbel-standin did not start");
    if (!m_standinSettings.isEmpty())
        m_standin->setSettings(m_standinSettings);
}

void AppFixture::cleanup()
{
    m_standin.reset();
}
