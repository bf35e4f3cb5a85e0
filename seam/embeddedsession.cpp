/*
 * Runs a session and the window's link to it in one process, with a SeamPeer on each end of a
 * pipe. Once the window's hello reaches the session's peer, the host takes that peer on as a
 * window, and from then on the two sides talk in frames.
 */
#include "embeddedsession.h"

#include "chatsession.h"
#include "localpipe.h"
#include "seampeer.h"
#include "sessionhost.h"

EmbeddedSession::EmbeddedSession(AccountSettings &settings, const QString &logDirectory,
                                 QObject *parent)
    : QObject(parent)
{
    auto [windowEnd, sessionEnd] = LocalPipe::pair();
    m_windowEnd = std::move(windowEnd);
    m_sessionEnd = std::move(sessionEnd);
    m_session = new ChatSession(settings, logDirectory, this);
    m_host = new SessionHost(*m_session, this);
    // Nothing is ever late within one process.
    constexpr int helloMsec = 60'000;
    m_sessionPeer =
        new SeamPeer(m_sessionEnd.get(), Hello::own(Hello::Role::Core, {}), helloMsec, this);
    m_windowPeer =
        new SeamPeer(m_windowEnd.get(), Hello::own(Hello::Role::Window, {}), helloMsec, this);
    m_windowPeer->takeEventsRaw();
    // Connected before either peer starts, because the pipe delivers within the write and the
    // hello can arrive during start().
    connect(m_sessionPeer, &SeamPeer::helloReceived, this,
            [this] { m_host->addWindow(m_sessionPeer); });
    m_sessionPeer->start();
    m_windowPeer->start();
}

// Left to QObject, the session would be deleted as a child, after the pipe ends, which are members
// and go earlier.
EmbeddedSession::~EmbeddedSession()
{
    // The session goes first: nothing it reports to is gone before it.
    delete m_session;
    m_session = nullptr;
}
