#include "navigation/Updater.h"

#include "core/Config.h"
#include "core/Network.h"
#include "updates/UpdateController.h"

#include <QDir>
#include <stdexcept>
#include <QStandardPaths>

namespace {

QCoro::Task<QByteArray> fetchFeed(QUrl url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    const Network::Reply reply = co_await Network::send(request);
    if (!reply.isHttp || reply.status != 200)
        throw std::runtime_error("update feed unavailable");
    co_return reply.body;
}

QString settingsFile()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Orbel");
    return dir + QStringLiteral("/updates.ini");
}

} // namespace

Updater::Updater(QObject *parent)
    : QObject(parent)
{
    m_controller = new UpdateController(Config::serviceURL(QStringLiteral("OrbelUpdateFeedURL")), Config::version(),
                                        fetchFeed, settingsFile(), this);
    start();
}

Updater::Updater(UpdateController *controller, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
{
    m_controller->setParent(this);
    start();
}

void Updater::start()
{
    // The checker may report from anywhere; the published state changes on this object's thread.
    connect(m_controller, &UpdateController::updateFound, this,
            [this](const QString &version, const QString &notes, bool hasNotes) {
                setAvailable(UpdateAvailable{version, hasNotes ? std::optional<QString>(notes) : std::nullopt});
            }, Qt::QueuedConnection);
    connect(m_controller, &UpdateController::noUpdateFound, this, [this] { setAvailable(std::nullopt); },
            Qt::QueuedConnection);
    if (m_controller->automaticallyChecks())
        m_controller->checkInBackground();
}

void Updater::setAvailable(std::optional<UpdateAvailable> available)
{
    if (available == m_available)
        return;
    m_available = std::move(available);
    emit availableChanged();
}

void Updater::setDismissed(bool dismissed)
{
    if (dismissed == m_dismissed)
        return;
    m_dismissed = dismissed;
    emit dismissedChanged();
}

bool Updater::automaticallyChecks() const
{
    return m_controller->automaticallyChecks();
}

void Updater::setAutomaticallyChecks(bool on)
{
    m_controller->setAutomaticallyChecks(on);
    emit automaticallyChecksChanged();
}

QString Updater::currentVersion() const
{
    return Config::version();
}

void Updater::checkForUpdates()
{
    m_controller->checkForUpdates();
}

QVariant Updater::availableVariant() const
{
    return m_available ? QVariant::fromValue(*m_available) : QVariant();
}
