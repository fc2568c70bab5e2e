#pragma once

#include <QObject>
#include <QQmlEngine>

// Gives each Qt Quick Test engine what the application gives its own engine.
class QuickTestSetup : public QObject
{
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
    }
};
