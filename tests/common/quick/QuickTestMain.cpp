// Runner for one folder's Qt Quick Tests: the tst_*.qml files of QUICK_TEST_SOURCE_DIR, with the
// application's QML module "Orbel" linked in statically.
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest/quicktest.h>

#include "QuickTestSetup.h"

Q_IMPORT_QML_PLUGIN(OrbelPlugin)

QUICK_TEST_MAIN_WITH_SETUP(orbel, QuickTestSetup)
