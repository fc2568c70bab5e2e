/*
 * Joins the controller that checks for updates to the published state and to the prompt window.
 * Both constructors end in start, which builds the prompt, connects the three answers and then
 * starts a background check if those are on. Background and user checks answer through the same
 * connections; the prompt takes an answer only after checkForUpdates has put it in Checking, while
 * the available version follows both.
 */
#include "navigation/Updater.h"

#include "core/Config.h"
#include "core/Network.h"
#include "updates/UpdateController.h"

#include <QDir>
#include <QStandardPaths>

#include <stdexcept>

namespace {

// The address is taken by value so that it lives in the coroutine's frame across the wait.
QCoro::Task<QByteArray> fetchFeed(QUrl url)
{
    QNetworkRequest request(url);
    // Goes past the cache, where an old copy of the feed could hide a new release.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    Network::Reply reply;
    try {
        reply = co_await Network::send(request, "GET", {}, std::chrono::seconds(30), BodyKind::UpdateFeed);
    } catch (const TransportError &error) {
        // A body over the size limit did come from the server, so it is kept apart from
        // Unreachable, which stands for the other transport errors.
        if (error.code() == QNetworkReply::UnknownContentError)
            throw std::runtime_error("update feed too large");
        throw UpdateController::Unreachable(error.what());
    }
    // Only 200 counts as a feed; a 204 or 404 throws as well.
    if (!reply.isHttp || reply.status != 200)
        throw std::runtime_error("update feed unavailable");
    co_return reply.body;
}

QString settingsFile()
{
    // The generic location names no application, so the folder is added by hand; on a Linux
    // desktop this is usually ~/.config/Orbel.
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
    // The updater takes ownership: the controller is destroyed with it.
    m_controller->setParent(this);
    start();
}

void Updater::start()
{
    m_prompt = new UpdatePrompt(m_controller->currentVersion(), &Network::manager, &UpdatePrompt::userDownloadFolder,
                                this);
    // The checker may report from anywhere; the published state changes on this object's thread.
    connect(m_controller, &UpdateController::updateFound, this,
            [this](const Appcast::Release &release) {
                setAvailable(UpdateAvailable{release.displayVersion, release.notes});
                m_prompt->checkFound(release);
            }, Qt::QueuedConnection);
    connect(m_controller, &UpdateController::noUpdateFound, this,
            [this] {
                setAvailable(std::nullopt);
                m_prompt->checkFoundNothing();
            }, Qt::QueuedConnection);
    // A failed check leaves m_available alone, so a version found earlier stays published.
    connect(m_controller, &UpdateController::checkFailed, this,
            [this](UpdateController::Failure failure) { m_prompt->checkFailed(failure); }, Qt::QueuedConnection);
    // Comes after the connections, since a signal emitted before them would be lost.
    if (m_controller->automaticallyChecks())
        m_controller->checkInBackground();
}

void Updater::setAvailable(std::optional<UpdateAvailable> available)
{
    // Finding the same version with the same notes again notifies nobody.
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
    // The prompt goes first, so that it is already in Checking when the answer arrives.
    m_prompt->checkStarted();
    m_controller->checkForUpdates();
}

QVariant Updater::availableVariant() const
{
    // With nothing available the variant is invalid, which QML reads as undefined.
    return m_available ? QVariant::fromValue(*m_available) : QVariant();
}
