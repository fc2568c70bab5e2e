#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <atomic>

class OrbelApp;
class QQuickWindow;
class QSocketNotifier;
class QTimer;

// Lets tests, screenshots and the start-up benchmark drive the real application. Only active
// when ORBEL_AUTOMATION=1; a normal run neither reads stdin nor prints anything.
//
// Printed on stdout, one line each: "first-frame <ms since process start>", then
// "first-frame-loaded <what>": which heavy libraries were already loaded when that frame was
// swapped ("media" for the media backend, "webengine" for Qt WebEngine, or "none"), "view <name>" when
// the root view changes what it shows, "main-frame <ms since process start>" for the first frame
// that shows the main window. Read from stdin, one command a line:
//   click <objectName> [<fx> <fy>]
//                        presses the visible, enabled item of that name with the mouse: at its
//                        centre, or at the fractions fx, fy of its width and height ("0.5 0.2": in
//                        the middle, a fifth of the way down); the press goes to the window there,
//                        so whatever lies over that point takes it
//   drag <x> <y> <dx> <dy>
//                        presses the left button at x, y of the window, moves by dx, dy in a few
//                        steps and releases there; prints "dragged"
//   rect <objectName>    prints "rect <x> <y> <width> <height>": where the first visible item of
//                        that name lies in the window; "rect-missing" when there is none
//   find <objectName>    prints "find yes" when a visible item of that name exists, else "find no"
//   value <objectName> <property>
//                        prints "value <text>": a property of the first visible item of that name,
//                        by path ("vinyl.id"), as text; "value-missing" when either is absent
//   key <sequence>       types a key combination ("Ctrl+[") into the window
//   route                prints "route <kind>|<crumb>|<crumb>…" (the main window's route)
//   library              prints "library <0 or 1: loaded> <saved tracks>"
//   stalls               prints "stalls <longest> <count over 50 ms> <longest busy>": the longest
//                        time, in ms, the event loop went without turning since the main window's
//                        first frame, and the most processor time the GUI thread used in one such gap
//   stalls-off           stops that watch (its 4 ms timer would count in a measure of the app's own
//                        processor time); prints "stalls-off"
//   grab <file.png>      saves the window's content
//   hide                 hides the window (prints "hidden"), as a desktop does when it is put away
//   minimize             minimises the window (prints "minimized")
//   window               prints "window visible=<0|1> minimized=<0|1> active=<0|1>": whether the
//                        window is shown, minimised, and has the keyboard
//   focus                prints "focus <objectName or -> <class> seen=<0|1>": the item that has the
//                        keyboard, and whether a person sees it (visible, painted at a visible
//                        opacity, its centre inside the window and every clipping item above it);
//                        "focus -" when nothing in the window has it
//   pid                  prints "pid <process id>"
//   position             prints "position <seconds> <0|1: playing>": the player's position now
//   vinyl <id>           sets the record style (the "vinyl" setting), as the onboarding's
//                        choice does; prints "vinyl <id>"
//   renderer             prints "renderer <software|hardware> probe-ms=<ms> waited-ms=<ms>
//                        opengl-loaded=<0|1> gl=<OpenGL's renderer string>": what draws the
//                        window, how long asking OpenGL took at start, how much of it the start
//                        waited for (each "-" when an override decided), whether an OpenGL
//                        implementation is loaded in the process now, and what OpenGL answered
//   rss                  prints "rss <kB>" (resident memory)
//   loaded               prints "loaded <what>": the heavy libraries loaded now, as above
//   link-spotify         starts linking Spotify with an authorisation page that never finishes, so
//                        the session keeps its nonce and the callback can only arrive from outside
//                        (a second launch); prints "link-pending <nonce> <authorisation URL>", then
//                        "link-outcome <service> <outcome>" whenever the session sets an outcome
//   link-state           prints "link-state <pending nonce or -> <service:outcome or ->"
//   room, lyrics         opens the listening room or the full-screen lyrics (as their buttons do);
//                        prints the verb
//   web                  prints "web processes=<n> threads=<n> profiles=<n>": the web engine's
//                        helper processes, the app's own web engine threads and the room's profiles
//   quit                 ends the application
class Automation : public QObject
{
    Q_OBJECT
public:
    static bool enabled();
    // With the channel on, ORBEL_AUTOMATION_SERVICES may name a JSON file of build configuration
    // values ({"OrbelAPIURL": "http://127.0.0.1:40123", …}) that replace the compiled ones for this
    // run: a test starts its own stand-in on free ports and points the app there, so real-app
    // tests run side by side. Call it before anything reads the configuration. Answers false,
    // saying why on stderr, when the variable names a file that is not such an object.
    static bool useTestServices();
    Automation(OrbelApp *app, QObject *parent = nullptr);
    void attach(QQuickWindow *window);
    // The window is about to be activated for a later launch: says which activation token the
    // window system is handed ("activation token=…", empty when none).
    void noteActivation();

private:
    void command(const QByteArray &line);
    void say(const QByteArray &line);
    void linkSpotify();
    void linkState();
    void renderer();
    void route();
    void key(const QString &sequence, int attempt = 0);
    void sendKey(const QString &sequence);
    void watchStalls();
    void webState();

    QPointer<OrbelApp> m_app;
    QPointer<QQuickWindow> m_window;
    QSocketNotifier *m_stdin = nullptr;
    QByteArray m_pending;
    bool m_firstFrame = false;
    // Written once by the render thread at the first frame, read by the GUI thread after it.
    QByteArray m_loadedAtFirstFrame;
    std::atomic_bool m_firstSwap = false;
    bool m_mainShown = false;
    bool m_mainFrame = false;
    QTimer *m_stallTick = nullptr;
    QElapsedTimer m_sinceTick;
    qint64 m_longestStall = 0;
    qint64 m_longestBusy = 0;
    double m_busyAtTick = 0;
    int m_stallsOver50 = 0;
    bool m_followsLinkOutcome = false;
};
