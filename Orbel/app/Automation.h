#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class OrbelApp;
class QQuickWindow;
class QSocketNotifier;

// Lets tests, screenshots and the start-up benchmark drive the real application. Only active
// when ORBEL_AUTOMATION=1; a normal run neither reads stdin nor prints anything.
//
// Printed on stdout, one line each: "first-frame <ms since process start>", "view <name>" when
// the root view changes what it shows. Read from stdin, one command a line:
//   click <objectName>   presses the visible, enabled item of that name with the mouse
//   grab <file.png>      saves the window's content
//   rss                  prints "rss <kB>" (resident memory)
//   link-spotify         starts linking Spotify with an authorisation page that never finishes, so
//                        the session keeps its nonce and the callback can only arrive from outside
//                        (a second launch); prints "link-pending <nonce> <authorisation URL>", then
//                        "link-outcome <service> <outcome>" whenever the session sets an outcome
//   link-state           prints "link-state <pending nonce or -> <service:outcome or ->"
//   quit                 ends the application
class Automation : public QObject
{
    Q_OBJECT
public:
    static bool enabled();
    Automation(OrbelApp *app, QObject *parent = nullptr);
    void attach(QQuickWindow *window);

private:
    void command(const QByteArray &line);
    void say(const QByteArray &line);
    void linkSpotify();
    void linkState();

    QPointer<OrbelApp> m_app;
    QPointer<QQuickWindow> m_window;
    QSocketNotifier *m_stdin = nullptr;
    QByteArray m_pending;
    bool m_firstFrame = false;
    bool m_followsLinkOutcome = false;
};
