#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The product web site's pages ("legal", "terms", "privacy"), in the active language, opened in
// the desktop's browser.
class SitePages : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static SitePages *create(QQmlEngine *, QJSEngine *) { return new SitePages; }

    Q_INVOKABLE QUrl url(const QString &page) const;
    // Opens the page unless its address is not http or https; failures are the desktop's to show.
    Q_INVOKABLE void open(const QString &page) const;
};
