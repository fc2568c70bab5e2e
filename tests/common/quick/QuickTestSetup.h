#pragma once

#include <QObject>
#include <QQmlEngine>

#include <qcoro/qcoroqml.h>

#include "common/QmlErrors.h"

// Gives each Qt Quick Test engine what the application gives its own engine.
class QuickTestSetup : public QObject
{
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QCoro::Qml::registerTypes();
        engine->addImportPath(QStringLiteral("qrc:/"));
        // Qt Quick Test logs by now: a case that logs a QML error of the app's files fails.
        QmlErrors::failTests();
    }
};
