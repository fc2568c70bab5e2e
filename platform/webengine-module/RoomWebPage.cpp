#include "RoomWebPage.h"

#include <QColor>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtWebChannel/QQmlWebChannel>
#include <QtWebEngineCore/QWebEngineLoadingInfo>
#include <QtWebEngineCore/QWebEngineNavigationRequest>
#include <QtWebEngineCore/QWebEngineScript>
#include <QtWebEngineQuick/QQuickWebEngineProfile>

namespace {

int profileCount = 0;

// The page may ask for the camera, the screen or full screen: it gets none of them. A new window
// it asks for is never made, since nothing answers the request.
const char *const viewQml = R"(
import QtQuick
import QtWebEngine

WebEngineView {
    objectName: "roomWebView"
    onFeaturePermissionRequested: (origin, feature) => grantFeaturePermission(origin, feature, false)
    onFullScreenRequested: (request) => request.reject()
}
)";

// Hands the view's signals (of types private to the web engine's QML side) to the hooks.
class RoomRelay : public QObject
{
    Q_OBJECT
public:
    explicit RoomRelay(WebEngineModule::RoomHooks hooks)
        : m_hooks(std::move(hooks))
    {
    }

public slots:
    void navigationRequested(QWebEngineNavigationRequest *request)
    {
        if (!request || !request->isMainFrame() || m_hooks.mayShow(request->url()))
            return;
        request->reject();
        m_hooks.refused(request->url(),
                        request->navigationType() == QWebEngineNavigationRequest::LinkClickedNavigation);
    }

    void loadingChanged(const QWebEngineLoadingInfo &info)
    {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
            m_hooks.loadStarted();
    }

private:
    WebEngineModule::RoomHooks m_hooks;
};

class Page : public RoomPage
{
public:
    explicit Page(WebEngineModule::RoomHooks hooks)
        : m_relay(std::move(hooks))
    {
    }

    ~Page() override
    {
        if (!m_profile)
            return;
        // A profile must outlive its pages: it goes once the view has gone.
        QQuickWebEngineProfile *profile = m_profile;
        if (m_view) {
            // The channel belongs to the caller and may go first.
            m_view->setProperty("webChannel", QVariant::fromValue<QQmlWebChannel *>(nullptr));
            QObject::connect(m_view.data(), &QObject::destroyed, profile, &QObject::deleteLater);
            m_view->setVisible(false);
            m_view->deleteLater();
        } else {
            profile->deleteLater();
        }
    }

    bool open(QQuickItem *container, QQmlWebChannel *channel, const QString &mainFrameScript, const QColor &background)
    {
        QQmlEngine *engine = qmlEngine(container);
        if (!engine)
            return false;
        // No storage name: an off-the-record profile that keeps nothing on disk. Downloads it is
        // offered are cancelled, since nobody accepts them.
        m_profile = new QQuickWebEngineProfile;
        ++profileCount;
        QObject::connect(m_profile, &QObject::destroyed, [] { --profileCount; });

        QQmlComponent component(engine);
        component.setData(viewQml, QUrl(QStringLiteral("qrc:/webengine/RoomView.qml")));
        // The profile goes in before the view is complete: a view completed without one makes the
        // shared default profile.
        QObject *made = component.beginCreate(qmlContext(container));
        auto *view = qobject_cast<QQuickItem *>(made);
        if (!view) {
            delete made;
            return false;
        }
        view->setProperty("profile", QVariant::fromValue(m_profile));
        view->setParentItem(container);
        view->setParent(container);
        component.completeCreate();
        m_view = view;

        view->setProperty("backgroundColor", background);
        view->setProperty("webChannel", QVariant::fromValue(channel));
        QWebEngineScript script;
        script.setName(QStringLiteral("pova"));
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setRunsOnSubFrames(false);
        script.setSourceCode(mainFrameScript);
        if (QObject *scripts = view->property("userScripts").value<QObject *>())
            QMetaObject::invokeMethod(scripts, "insert", Q_ARG(QWebEngineScript, script));

        QObject::connect(view, SIGNAL(navigationRequested(QWebEngineNavigationRequest *)), &m_relay,
                         SLOT(navigationRequested(QWebEngineNavigationRequest *)));
        QObject::connect(view, SIGNAL(loadingChanged(QWebEngineLoadingInfo)), &m_relay,
                         SLOT(loadingChanged(QWebEngineLoadingInfo)));
        fill(container);
        QObject::connect(container, &QQuickItem::widthChanged, &m_relay, [this, container] { fill(container); });
        QObject::connect(container, &QQuickItem::heightChanged, &m_relay, [this, container] { fill(container); });
        return true;
    }

    QQuickItem *view() const override { return m_view; }

private:
    void fill(QQuickItem *container)
    {
        if (m_view)
            m_view->setSize(container->size());
    }

    RoomRelay m_relay;
    QQuickWebEngineProfile *m_profile = nullptr;
    QPointer<QQuickItem> m_view;
};

} // namespace

std::unique_ptr<RoomPage> makeRoomPage(QQuickItem *container, QQmlWebChannel *channel, const QString &mainFrameScript,
                                       const QColor &background, WebEngineModule::RoomHooks hooks)
{
    if (!container)
        return nullptr;
    auto page = std::make_unique<Page>(std::move(hooks));
    if (!page->open(container, channel, mainFrameScript, background))
        return nullptr;
    return page;
}

int liveRoomProfiles()
{
    return profileCount;
}

#include "RoomWebPage.moc"
