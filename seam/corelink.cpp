#include "corelink.h"

#include "coresocket.h"
#include "seampeer.h"

#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// What ssh says on its standard error is kept, its last lines, for the reason of a loss.
constexpr qsizetype keptSshErrors = 4096;
// How long ssh may take to end once its output has.
constexpr int sshEndMsec = 2000;

QString lastLine(const QByteArray &text)
{
    const QList<QByteArray> lines = text.trimmed().split('\n');
    return lines.isEmpty() ? QString() : QString::fromLocal8Bit(lines.last().trimmed());
}

} // namespace

CoreLink::CoreLink(const Target &target, const Hello &own, int helloMsec,
                   const ReconnectPolicy::Timing &reattach, QObject *parent)
    : QObject(parent), m_target(target), m_own(own), m_helloMsec(helloMsec)
{
    m_policy.setTiming(reattach);
    connect(&m_policy, &ReconnectPolicy::reconnectDue, this, [this] {
        if (m_state == State::Waiting)
            attach();
    });
}

CoreLink::~CoreLink()
{
    detach();
}

QString CoreLink::describe() const
{
    return m_target.ssh ? m_target.ssh->toString() : m_target.socketPath;
}

QStringList CoreLink::features() const
{
    return m_state == State::Attached && m_peer ? m_peer->features() : QStringList();
}

void CoreLink::attach()
{
    if (m_state == State::Attaching || m_state == State::Attached)
        return;
    m_coreHello.reset();
    setState(State::Attaching);
    if (m_target.ssh)
        startSsh();
    else
        startLocal();
}

void CoreLink::detach()
{
    m_policy.cancel();
    if (m_peer) {
        disconnect(m_peer, nullptr, this, nullptr);
        m_peer->lose(u"the window let go of it"_s);
        m_peer->deleteLater();
    }
    if (m_device) {
        disconnect(m_device, nullptr, this, nullptr);
        if (auto *process = qobject_cast<QProcess *>(m_device.data())) {
            process->closeWriteChannel();
            process->terminate();
        }
        m_device->deleteLater();
    }
    if (m_state != State::Detached && m_state != State::Incompatible)
        setState(State::Detached);
}

bool CoreLink::send(const QCborMap &message)
{
    return m_state == State::Attached && m_peer && m_peer->send(message);
}

bool CoreLink::sendStop()
{
    return (m_state == State::Attached || m_state == State::Incompatible) && m_peer &&
           m_peer->send(frameOf(Kind::Stop));
}

void CoreLink::startLocal()
{
    auto *socket = new QLocalSocket(this);
    m_device = socket;
    // The core's flood waits in the kernel, not here, while the window is busy.
    socket->setReadBufferSize(1024 * 1024);
    connect(socket, &QLocalSocket::connected, this, [this, socket] {
        // What the window tells a core (a password it asks for, say) goes to the user's own.
        const auto core = CoreSocket::peerCredentials(socket->socketDescriptor());
        if (!core || !CoreSocket::isOwnUser(*core)) {
            end(u"%1 is served by another user"_s.arg(m_target.socketPath));
            return;
        }
        startPeer(socket);
    });
    connect(socket, &QLocalSocket::errorOccurred, this,
            [this, socket](QLocalSocket::LocalSocketError error) {
                // Once the peer runs, it tells of the end itself.
                if (m_peer)
                    return;
                if (error == QLocalSocket::ServerNotFoundError ||
                    error == QLocalSocket::ConnectionRefusedError)
                    end(u"no core runs at %1"_s.arg(m_target.socketPath));
                else
                    end(socket->errorString());
            });
    socket->connectToServer(m_target.socketPath);
}

void CoreLink::startSsh()
{
    const QString ssh = QStandardPaths::findExecutable(u"ssh"_s);
    if (ssh.isEmpty()) {
        end(u"no program ssh was found on PATH"_s);
        return;
    }
    auto *process = new QProcess(this);
    m_device = process;
    m_sshErrors.clear();
    process->setProgram(ssh);
    process->setArguments(m_target.ssh->arguments());
    connect(process, &QProcess::started, this, [this, process] { startPeer(process); });
    connect(process, &QProcess::readyReadStandardError, this, [this, process] {
        m_sshErrors += process->readAllStandardError();
        if (m_sshErrors.size() > keptSshErrors)
            m_sshErrors = m_sshErrors.right(keptSshErrors);
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            end(u"ssh could not be started: %1"_s.arg(process->errorString()));
    });
    connect(process, &QProcess::finished, this,
            [this, process](int code, QProcess::ExitStatus status) {
                m_sshErrors += process->readAllStandardError();
                const QString said = lastLine(m_sshErrors);
                if (!said.isEmpty())
                    end(u"ssh ended: %1"_s.arg(said));
                else if (status == QProcess::CrashExit)
                    end(u"ssh ended unexpectedly"_s);
                else
                    end(u"ssh ended (exit code %1)"_s.arg(code));
            });
    process->start(QIODevice::ReadWrite);
}

void CoreLink::startPeer(QIODevice *device)
{
    auto *peer = new SeamPeer(device, m_own, m_helloMsec, this);
    m_peer = peer;
    connect(peer, &SeamPeer::helloReceived, this, [this, peer](const Hello &hello) {
        m_coreHello = hello;
        if (hello.role != Hello::Role::Core) {
            peer->drop(u"the other side is not a core"_s);
            return;
        }
        if (!peer->isReady()) {
            setState(State::Incompatible);
            emit incompatible(hello);
            return;
        }
        m_attachedFor.start();
        setState(State::Attached);
        emit attached(hello);
    });
    peer->takeEventsRaw();
    connect(peer, &SeamPeer::received, this, &CoreLink::received);
    connect(peer, &SeamPeer::ended, this, [this](const QString &reason, bool brokeRules) {
        if (brokeRules) {
            end(u"the core was dropped: %1"_s.arg(reason));
            return;
        }
        auto *process = qobject_cast<QProcess *>(m_device.data());
        if (!process) {
            end(u"the core closed the link"_s);
            return;
        }
        // What ssh says as it ends is the better reason; one that lingers is ended.
        QTimer::singleShot(sshEndMsec, process, [process] { process->kill(); });
    });
    if (auto *socket = qobject_cast<QLocalSocket *>(device))
        connect(socket, &QLocalSocket::disconnected, peer,
                [peer] { peer->lose(u"the core closed the link"_s); });
    peer->start();
}

void CoreLink::end(const QString &reason)
{
    if (m_state != State::Attaching && m_state != State::Attached)
        return;
    const qint64 upMsec = m_state == State::Attached ? m_attachedFor.elapsed() : -1;
    if (m_peer) {
        disconnect(m_peer, nullptr, this, nullptr);
        m_peer->lose(reason);
        m_peer->deleteLater();
    }
    if (m_device) {
        disconnect(m_device, nullptr, this, nullptr);
        if (auto *process = qobject_cast<QProcess *>(m_device.data()))
            process->kill();
        m_device->deleteLater();
    }
    setState(State::Waiting);
    m_policy.lost(upMsec);
    emit lost(reason);
}

void CoreLink::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}
