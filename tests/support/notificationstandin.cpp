/*
 * Plays the desktop's notification service on a private bus connection and records what clients
 * ask of it. Notify() hands out ids and adds them to the set of open notifications; dismiss() and
 * CloseNotification() take them out and signal the closing with different reasons. Ids keep rising
 * for the object's whole life, even across clear().
 */
#include "notificationstandin.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString service = u"org.freedesktop.Notifications"_s;
const QString path = u"/org/freedesktop/Notifications"_s;
const QString connectionName = u"notification-stand-in"_s;

// The reasons the service gives for a closed notification.
constexpr uint dismissedByTheUser = 2;
constexpr uint closedByACall = 3;

} // namespace

NotificationStandIn::NotificationStandIn()
    : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
{
}

NotificationStandIn::~NotificationStandIn()
{
    // The name may already have been given up by the test, so the result is not looked at.
    stop();
    QDBusConnection::disconnectFromBus(connectionName);
}

bool NotificationStandIn::start()
{
    // The object goes up before the name is claimed, so a client that sees the name appear finds
    // something to call.
    return m_bus.registerObject(path, this,
                                QDBusConnection::ExportScriptableSlots |
                                    QDBusConnection::ExportScriptableSignals) &&
           m_bus.registerService(service);
}

bool NotificationStandIn::stop()
{
    m_bus.unregisterObject(path);
    return m_bus.unregisterService(service);
}

void NotificationStandIn::clear()
{
    m_capabilityQuestions = 0;
    m_notifications.clear();
    m_closeCalls.clear();
    // Open notifications outlive the clearing: with two still shown, the maximum restarts at 2,
    // not 0.
    m_mostOpen = int(m_open.size());
}

void NotificationStandIn::click(uint id, const QString &action)
{
    emit ActionInvoked(id, action);
}

void NotificationStandIn::dismiss(uint id)
{
    // Only an open id is signalled, so dismissing one twice tells the client once.
    if (m_open.remove(id))
        emit NotificationClosed(id, dismissedByTheUser);
}

QStringList NotificationStandIn::GetCapabilities()
{
    ++m_capabilityQuestions;
    return m_capabilities;
}

uint NotificationStandIn::Notify(const QString &appName, uint replacesId, const QString &appIcon,
                                 const QString &summary, const QString &body,
                                 const QStringList &actions, const QVariantMap &hints,
                                 int expireTimeout)
{
    // A notification that is no longer shown cannot be replaced: it comes anew.
    const uint id = m_open.contains(replacesId) ? replacesId : ++m_lastId;
    // With 1 and 2 open, replacing 2 answers 2 and the set stays at two; replacing 0 answers 3.
    m_open.insert(id);
    m_mostOpen = std::max(m_mostOpen, int(m_open.size()));
    m_notifications.append(
        {appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout, id});
    return id;
}

void NotificationStandIn::CloseNotification(uint id)
{
    // The call is kept even when the id is not open and no signal follows.
    m_closeCalls.append(id);
    if (m_open.remove(id))
        emit NotificationClosed(id, closedByACall);
}

QString NotificationStandIn::GetServerInformation(QString &vendor, QString &version,
                                                  QString &protocolVersion)
{
    vendor = u"Quorrel tests"_s;
    version = u"1"_s;
    protocolVersion = u"1.2"_s;
    return u"notification stand-in"_s;
}
