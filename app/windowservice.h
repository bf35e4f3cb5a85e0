#pragma once

#include <QObject>
#include <QString>

// The window of the Quorrel that holds a profile, on the user's session bus, so that a later
// start on the same profile, which the profile's lock refuses, can bring it up instead of
// leaving the user to look for it. Only the user's own processes reach the session bus. The
// name is the profile's own, worked out from its lock's path (so another configuration folder
// is another name as it is another lock):
//   service    org.quorrel.Quorrel.Window.P<the first 32 hex digits of the path's SHA-256>
//   object     /org/quorrel/Quorrel/Window
//   interface  org.quorrel.Quorrel.Window, method Raise(): brings the window up
// Without a session bus, or with the name already taken, nothing is put on the bus, and a
// later start says what it said before there was a way to bring the window up.
class WindowService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.quorrel.Quorrel.Window")

public:
    static QString serviceName(const QString &lockPath);

    // Puts the window of the profile whose lock is at lockPath on the session bus.
    explicit WindowService(const QString &lockPath, QObject *parent = nullptr);
    ~WindowService() override;
    bool isRegistered() const { return m_registered; }

    // Asks the Quorrel on the profile whose lock is at lockPath to bring its window up, waiting
    // at most timeoutMsec for the answer: true once it said it did.
    static bool raise(const QString &lockPath, int timeoutMsec = 3000);

public slots:
    Q_SCRIPTABLE void Raise();

signals:
    void raiseRequested();

private:
    QString m_service;
    bool m_registered = false;
};
