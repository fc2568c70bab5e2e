#include "PagesWindow.h"

#include "account/Session.h"
#include "navigation/Router.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QQuickItemGrabResult>
#include <QTest>

#include <qcoro/qcoroqml.h>

// A statically linked QML plugin has to be named in the code, or the linker may drop it and
// "import Orbel" would not resolve.
Q_IMPORT_QML_PLUGIN(OrbelPlugin)

namespace {

// Depth first, a parent before its children and siblings in childItems() order, so the first match
// is the outermost. A matcher that returns false throughout visits the whole tree, which segment()
// uses to collect items.
QQuickItem *findItem(QQuickItem *root, const std::function<bool(QQuickItem *)> &match)
{
    if (!root)
        return nullptr;
    if (match(root))
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, match))
            return found;
    }
    return nullptr;
}

} // namespace

bool eventually(const std::function<bool()> &condition, int ms)
{
    return QTest::qWaitFor(condition, ms);
}

PagesWindow::PagesWindow(const QStringList &linked, const QString &displayName)
{
    if (!world.standin.isRunning())
        return;
    user = world.standin.createUser(linked, displayName);
    app = std::make_unique<OrbelApp>(nullptr);
    app->createSharedObjects();
    app->session()->start();
    // The session must settle as signed out first, so that the signedIn state awaited below can
    // only come from this user's sign-in.
    if (!eventually([this] { return app->session()->state() == Session::State::signedOut; }))
        return;
    if (!world.signIn(user))
        return;
    if (!eventually([this] {
            return app->session()->state() == Session::State::signedIn && app->session()->libraryLoaded();
        }))
        return;

    view = std::make_unique<QQuickView>();
    // Has to come before setSource(), since the QML can use only types that are already
    // registered.
    QCoro::Qml::registerTypes();
    view->engine()->addImportPath(QStringLiteral("qrc:/"));
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(1280, 2800);
    view->setSource(QUrl(QStringLiteral("qrc:/Orbel/MainView.qml")));
    if (!view->rootObject())
        return;
    // The update checker's window, which the application's window holds beside its content.
    QQmlComponent dialog(view->engine());
    dialog.setData("import Orbel\nUpdatePromptDialog {}", QUrl(QStringLiteral("qrc:/tests/UpdatePromptDialog.qml")));
    // Creation is split in two so that the dialog already has its parent when it completes. The
    // root object then owns it and deletes it along with the view.
    QObject *made = dialog.beginCreate(view->engine()->rootContext());
    if (!made) {
        qWarning() << dialog.errorString();
        return;
    }
    made->setParent(view->rootObject());
    dialog.completeCreate();
    view->show();
    m_ready = QTest::qWaitForWindowExposed(view.get());
}

PagesWindow::~PagesWindow()
{
    // The view goes first, because its QML still uses the application's objects.
    view.reset();
    app.reset();
}

// Any kind other than Settings waits for the profile page, so only these two routes can succeed. A
// height above zero shows that the page has been laid out, not merely created.
bool PagesWindow::open(Route::Kind kind)
{
    app->router()->navigate(Route::page(kind));
    const QString name = kind == Route::Settings ? QStringLiteral("settingsPage") : QStringLiteral("profilePage");
    return eventually([&] {
        QQuickItem *shown = item(name);
        return shown && shown->height() > 0;
    });
}

QQuickItem *PagesWindow::page() const
{
    QQuickItem *shown = item(QStringLiteral("settingsPage"));
    return shown ? shown : item(QStringLiteral("profilePage"));
}

// Hidden items count here, unlike in itemWithText(); click() does its own check of visibility.
QQuickItem *PagesWindow::item(const QString &objectName) const
{
    return findItem(view->contentItem(), [&](QQuickItem *candidate) { return candidate->objectName() == objectName; });
}

QQuickItem *PagesWindow::itemWithText(const QString &text) const
{
    return findItem(view->contentItem(), [&](QQuickItem *candidate) {
        return candidate->isVisible() && candidate->property("text").toString() == text;
    });
}

bool PagesWindow::click(QQuickItem *target)
{
    if (!target || !target->isVisible() || !target->isEnabled() || target->width() <= 0)
        return false;
    // Laid out at the next frame after it came.
    QTest::qWait(50);
    // The centre is computed after the wait, as layout may still have moved the item. An item of
    // 100 by 40 at (200, 300) is pressed at (250, 320).
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    if (centre.y() < 0 || centre.y() > view->height())
        return false;
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre.toPoint());
    return true;
}

QQuickItem *PagesWindow::segment(const QString &segmentedName, int index) const
{
    QQuickItem *control = item(segmentedName);
    if (!control)
        return nullptr;
    // The segments are the buttons of the control's row, in order.
    QList<QQuickItem *> segments;
    // A button is recognised by having both a "selected" property and a clicked() signal. An index
    // past the last one gives null.
    findItem(control, [&](QQuickItem *candidate) {
        if (candidate->property("selected").isValid() && candidate->metaObject()->indexOfSignal("clicked()") >= 0)
            segments.append(candidate);
        return false;
    });
    return index < segments.size() ? segments.at(index) : nullptr;
}

void PagesWindow::typeText(const QString &text)
{
    // The character travels as the event's text, not its key code, and goes to whichever item has
    // the focus, so the field must be focused first.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, view.get(), Qt::Key_unknown, QString(c), Qt::NoModifier);
}

bool PagesWindow::grab(const QString &file)
{
    QQuickItem *shown = page();
    // Cuts 48 pixels below the page's bottom edge, or at the window's height when no page is
    // shown; the min() below keeps the cut inside the image.
    const int height = shown ? int(shown->mapToScene(QPointF(0, shown->height())).y()) + 48 : view->height();
    const QImage image = view->grabWindow();
    return image.copy(0, 0, image.width(), std::min(image.height(), height)).save(file);
}
