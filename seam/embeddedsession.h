#pragma once

#include <QObject>
#include <QString>

#include <memory>

class AccountSettings;
class ChatSession;
class LocalPipe;
class SeamPeer;
class SessionHost;

// The session of a window that runs it in its own process, the default where no core runs:
// the session and its host on one end of a pipe within the process, and the window's end of
// it, over which the window speaks the same frames, with the same checks, as it would to a
// core. The pipe hands each frame on within the write, so that what the window asks is done,
// and what the session tells is shown, before the call returns, as a call to the session
// itself would be.
class EmbeddedSession : public QObject
{
    Q_OBJECT

public:
    EmbeddedSession(AccountSettings &settings, const QString &logDirectory,
                    QObject *parent = nullptr);
    ~EmbeddedSession() override;

    // The window's end, both hellos said.
    SeamPeer *windowPeer() const { return m_windowPeer; }
    ChatSession &session() const { return *m_session; }

private:
    std::unique_ptr<LocalPipe> m_windowEnd;
    std::unique_ptr<LocalPipe> m_sessionEnd;
    ChatSession *m_session = nullptr;
    SessionHost *m_host = nullptr;
    SeamPeer *m_sessionPeer = nullptr;
    SeamPeer *m_windowPeer = nullptr;
};
