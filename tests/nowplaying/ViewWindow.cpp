/*
 * Builds a view from a QML snippet inside a real window, then finds and clicks its items. Context
 * properties have to be set before `make`, because the snippet reads them while it is created. A
 * later `make` replaces the view that `find` searches.
 */
#include "ViewWindow.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QTest>

#include <functional>

ViewWindow::ViewWindow()
    : m_engine(std::make_unique<QQmlEngine>())
    , m_window(std::make_unique<QQuickWindow>())
{
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    m_window->show();
    m_exposed = QTest::qWaitForWindowExposed(m_window.get());
}

ViewWindow::~ViewWindow()
{
    // The view goes before the window and the engine it was made with.
    m_view.reset();
    m_window.reset();
    m_engine.reset();
}

void ViewWindow::setContextProperty(const QString &name, QObject *object)
{
    m_engine->rootContext()->setContextProperty(name, object);
}

QQuickItem *ViewWindow::make(const QByteArray &qml, QSize size)
{
    m_window->resize(size);
    QQmlComponent component(m_engine.get());
    component.setData("import QtQuick\nimport Orbel\n" + qml, QUrl(QStringLiteral("qrc:/tests/View.qml")));
    m_view.reset(qobject_cast<QQuickItem *>(component.create()));
    if (!m_view) {
        qWarning() << component.errorString();
        return nullptr;
    }
    // This sets the visual parent alone, which is what puts the view in the scene; `m_view` still
    // owns it.
    m_view->setParentItem(m_window->contentItem());
    m_view->setSize(size);
    return m_view.get();
}

QQuickItem *ViewWindow::find(const QString &name) const
{
    // Depth first through the visual children, so the first match wins when a name occurs twice.
    std::function<QQuickItem *(QQuickItem *)> walk = [&](QQuickItem *item) -> QQuickItem * {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = walk(child))
                return found;
        return nullptr;
    };
    return m_view ? walk(m_view.get()) : nullptr;
}

void ViewWindow::click(QQuickItem *item, QPointF at) const
{
    // The default point is (0, 0), which counts as null: a 200 × 40 item is then clicked at (100,
    // 20).
    if (at.isNull())
        at = QPointF(item->width() / 2, item->height() / 2);
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, item->mapToScene(at).toPoint());
}
