#pragma once

#include <QObject>

#include <array>

#include <csignal>

class QSocketNotifier;

// Turns the signals that ask a program to end into `received`, emitted on the thread that made
// this object once its event loop runs: SIGTERM (a logout, `kill`), SIGINT (Ctrl+C in a terminal)
// and SIGHUP (the terminal or the session going away). Connected to QCoreApplication::quit, they
// end the program the way its own quit does: aboutToQuit's final saves run and the exit status is 0.
// The handler itself only writes the signal's number to a pipe, and gives the three signals back
// their default action: a second one ends the program at once, even when its event loop is stuck.
// A signal that was ignored when the program started (nohup, a background job) stays ignored.
//
// One per process, made after the application object:
//     QuitSignals quitSignals;
//     QObject::connect(&quitSignals, &QuitSignals::received, &app, &QCoreApplication::quit);
class QuitSignals : public QObject
{
    Q_OBJECT
public:
    explicit QuitSignals(QObject *parent = nullptr);
    // Puts back the handlers it replaced.
    ~QuitSignals() override;

    // The signals it turns into `received`.
    static constexpr std::array<int, 3> routed{SIGTERM, SIGINT, SIGHUP};

signals:
    void received(int signalNumber);

private:
    void readPending();

    int m_readEnd = -1;
    int m_writeEnd = -1;
    QSocketNotifier *m_notifier = nullptr;
    std::array<struct sigaction, routed.size()> m_previous{};
    std::array<bool, routed.size()> m_replaced{};
};
