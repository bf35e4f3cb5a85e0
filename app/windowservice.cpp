/*
 * Holder and later caller each derive the same bus name from the lock's path, so they meet without
 * exchanging anything. The static raise() sends a blocking call, which reaches the holder's
 * Raise() slot and goes on as the raiseRequested signal. The path's text is hashed as given, so
 * both must spell it alike.
 */
#include "windowservice.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusMessage>

using namespace Qt::StringLiterals;

namespace {

const QString objectPath = u"/org/quorrel/Quorrel/Window"_s;
const QString interfaceName = u"org.quorrel.Quorrel.Window"_s;

} // namespace

QString WindowService::serviceName(const QString &lockPath)
{
    // A bus name's parts are letters, digits and underscores, and begin with no digit.
    const QByteArray digest =
        QCryptographicHash::hash(lockPath.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    // The P keeps the last part from beginning with a digit, as a digest like "3f…" would.
    return u"org.quorrel.Quorrel.Window.P"_s + QString::fromLatin1(digest);
}

WindowService::WindowService(const QString &lockPath, QObject *parent)
    : QObject(parent), m_service(serviceName(lockPath))
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Exported before the name is claimed, so whoever finds the name finds the object too.
    if (!bus.registerObject(objectPath, interfaceName, this,
                            QDBusConnection::ExportScriptableSlots))
        return;
    // Never queued for the name, nor handing it over: it is the lock's holder's alone.
    m_registered = bus.registerService(m_service);
    if (!m_registered)
        bus.unregisterObject(objectPath);
}

WindowService::~WindowService()
{
    if (!m_registered)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(m_service);
    bus.unregisterObject(objectPath);
}

bool WindowService::raise(const QString &lockPath, int timeoutMsec)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    const QDBusMessage call = QDBusMessage::createMethodCall(serviceName(lockPath), objectPath,
                                                             interfaceName, u"Raise"_s);
    // An error reply, such as for a name nobody owns, or a timeout gives false.
    return bus.call(call, QDBus::Block, timeoutMsec).type() == QDBusMessage::ReplyMessage;
}

void WindowService::Raise()
{
    emit raiseRequested();
}
