#pragma once

#include <QByteArray>
#include <QPointF>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QString>

#include <memory>

// A shown window holding one view of the app's QML module, made from a snippet of QML that may
// read the context properties given (the test's player, session…).
class ViewWindow
{
public:
    ViewWindow();
    ~ViewWindow();

    bool isExposed() const { return m_exposed; }
    QQuickWindow *window() const { return m_window.get(); }
    QQuickItem *view() const { return m_view.get(); }
    void setContextProperty(const QString &name, QObject *object);

    // The view of "import QtQuick; import Orbel; <qml>", filling a window of `size`; null (with a
    // warning) when it cannot be made.
    QQuickItem *make(const QByteArray &qml, QSize size);
    // The item of the view with this object name, or null.
    QQuickItem *find(const QString &name) const;
    // A left click, by default in the middle of `item`.
    void click(QQuickItem *item, QPointF at = {}) const;

private:
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickItem> m_view;
    bool m_exposed = false;
};
