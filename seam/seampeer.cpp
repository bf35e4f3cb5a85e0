/*
 * Runs one side of a link: bytes from the device go through the frame reader, the frames it yields
 * are checked by handle or handleRaw, and what passes is raised as a signal. The first frame has
 * to be the other side's hello, which stops the deadline and decides by its version which kinds
 * may follow. drop and lose both lead to end, which acts only once. A handler of these signals may
 * delete the peer, so the reading methods watch it through a QPointer before they touch a member
 * again.
 */
#include "seampeer.h"

#include "localpipe.h"

#include <QIODevice>

#include <utility>

using namespace Qt::StringLiterals;

SeamPeer::SeamPeer(QIODevice *device, const Hello &own, int helloMsec, QObject *parent)
    : QObject(parent), m_device(device), m_own(own)
{
    m_helloDeadline.setSingleShot(true);
    m_helloDeadline.setInterval(helloMsec);
    connect(&m_helloDeadline, &QTimer::timeout, this, [this] {
        drop(u"no hello within %1 s"_s.arg(double(m_helloDeadline.interval()) / 1000.0));
    });
    connect(device, &QIODevice::readyRead, this, &SeamPeer::readArrived);
    connect(device, &QIODevice::bytesWritten, this, &SeamPeer::written);
    connect(device, &QIODevice::readChannelFinished, this,
            [this] { lose(u"the other side closed the link"_s); });
}

SeamPeer::~SeamPeer() = default;

void SeamPeer::start()
{
    if (m_ended)
        return;
    // Within one process the other side's hello may have come before this side starts.
    if (!m_peer)
        m_helloDeadline.start();
    // Sent after the deadline is armed: over a LocalPipe the other side's hello may come within
    // this call and stop the timer, which would otherwise be started with the hello already there.
    send(m_own.toMap());
    // What came before the constructor connected readyRead raises no signal any more, so it is
    // fetched here.
    readArrived();
}

bool SeamPeer::send(const QCborMap &message)
{
    if (m_ended || !m_device)
        return false;
    return sendEncoded(Frame::encode(message));
}

bool SeamPeer::sendEncoded(const QByteArray &frame)
{
    if (m_ended || !m_device || frame.isEmpty())
        return false;
    if (auto *pipe = qobject_cast<LocalPipe *>(m_device.data()))
        return pipe->writeShared(frame);
    // The new frame is counted in before it is written: with 16777000 bytes waiting, one of 300
    // would make 16777300, over the 16777216 allowed, and ends the link.
    if (m_device->bytesToWrite() + frame.size() > maxBacklog) {
        drop(u"it stopped reading (%1 bytes waited for it)"_s.arg(m_device->bytesToWrite()));
        return false;
    }
    if (m_device->write(frame) != frame.size())
        return false;
    if (m_device->bytesToWrite() > behindBytes)
        m_behind = true;
    return true;
}

qint64 SeamPeer::waiting() const
{
    if (!m_device || qobject_cast<LocalPipe *>(m_device.data()))
        return 0;
    return m_device->bytesToWrite();
}

void SeamPeer::written()
{
    // The mark is lower than the one that sets m_behind, 1 MiB against 4 MiB, so that a link close
    // to the limit does not change state with every write.
    if (m_behind && !m_ended && waiting() <= behindBytes / 4) {
        m_behind = false;
        emit caughtUp();
    }
}

void SeamPeer::drop(const QString &reason)
{
    end(reason, true);
}

void SeamPeer::lose(const QString &reason)
{
    end(reason, false);
}

void SeamPeer::end(const QString &reason, bool brokeRules)
{
    if (m_ended)
        return;
    // Set before the device is closed and ended is raised, so that a call back into this object
    // from either finds the link ended already.
    m_ended = true;
    m_helloDeadline.stop();
    m_reader.reset();
    if (m_device) {
        disconnect(m_device, nullptr, this, nullptr);
        // What was sent before the end still goes (a hello that tells the version, say).
        m_device->close();
    }
    emit ended(reason, brokeRules);
}

void SeamPeer::readArrived()
{
    if (m_ended || !m_device)
        return;
    QPointer<SeamPeer> alive(this);
    // Returns false where the caller has to stop reading: the peer is gone, or the link was
    // dropped for a fault.
    auto take = [this, &alive](const auto &bytes) {
        if (m_reader.append(bytes)) {
            deliver();
            return bool(alive);
        }
        // The frames whole before the fault are handed on first.
        deliver();
        if (!alive)
            return false;
        if (m_reader.fault() == FrameReader::Fault::TooLong)
            drop(u"a frame too long (%1 bytes, at most %2)"_s.arg(m_reader.refusedLength())
                     .arg(Frame::maxPayload));
        else
            drop(u"it sent something that is not a frame"_s);
        return false;
    };
    // Within one process the frames come as they were written, shared.
    if (auto *pipe = qobject_cast<LocalPipe *>(m_device.data())) {
        // Asked again after each round, since a handler may have made the other side write more
        // meanwhile.
        while (alive && !m_ended && pipe->bytesAvailable() > 0) {
            for (const QByteArray &piece : pipe->takeShared()) {
                if (!take(piece))
                    return;
            }
        }
        return;
    }
    // A few chunks a turn, then back to the event loop, so that a flood cannot starve it.
    char chunk[readChunk];
    for (int chunks = 0; alive && !m_ended && m_device->bytesAvailable() > 0; ++chunks) {
        if (chunks == chunksPerTurn) {
            // With chunksPerTurn at 1, a turn reads up to 64 KiB. The flag keeps a readyRead that
            // comes before the queued call from queueing a second one.
            if (!std::exchange(m_readQueued, true))
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        m_readQueued = false;
                        readArrived();
                    },
                    Qt::QueuedConnection);
            return;
        }
        const qint64 n = m_device->read(chunk, sizeof chunk);
        if (n <= 0 || !take(QByteArrayView(chunk, n)))
            break;
    }
}

void SeamPeer::deliver()
{
    // Reached when bytes come while a handler runs. They are in m_reader already, and the loop of
    // the outer call takes them once that handler returns.
    if (m_delivering)
        return;
    m_delivering = true;
    QPointer<SeamPeer> alive(this);
    FrameReader::Item item;
    while (alive && !m_ended && m_reader.take(item)) {
        if (item.isRaw() ? !handleRaw(item.raw()) : !handle(item.map))
            break;
    }
    if (alive)
        m_delivering = false;
}

bool SeamPeer::handleRaw(QByteArrayView payload)
{
    // Only the session's events come so, and only once the hellos are said in one version.
    if (!isReady()) {
        // With a hello there but no readiness, the versions differ, and Events is not a frozen
        // kind.
        drop(m_peer ? u"it sent a frame of a kind unknown here (%1)"_s.arg(int(Kind::Events))
                    : u"it sent something else before its hello"_s);
        return false;
    }
    QPointer<SeamPeer> alive(this);
    emit eventsReceived(payload);
    return alive && !m_ended;
}

bool SeamPeer::handle(const QCborMap &message)
{
    const int kind = kindOf(message);
    if (!m_peer) {
        std::optional<Hello> hello = Hello::fromMap(message);
        if (!hello) {
            drop(kind == int(Kind::Hello) ? u"its hello could not be read"_s
                                          : u"it sent something else before its hello"_s);
            return false;
        }
        m_helloDeadline.stop();
        m_peer = std::move(hello);
        QPointer<SeamPeer> alive(this);
        emit helloReceived(*m_peer);
        return alive && !m_ended;
    }
    if (kind == int(Kind::Hello)) {
        drop(u"it said its hello twice"_s);
        return false;
    }
    // From a side of another version, Stop (2) is still handed on, while Send (36) ends the link
    // although its number is known here.
    if (isReady() ? !isKnownKind(kind) : !isFrozenKind(kind)) {
        drop(u"it sent a frame of a kind unknown here (%1)"_s.arg(kind));
        return false;
    }
    QPointer<SeamPeer> alive(this);
    emit received(Kind(kind), message);
    // False makes deliver stop, as the handler deleted the peer or ended the link.
    return alive && !m_ended;
}
