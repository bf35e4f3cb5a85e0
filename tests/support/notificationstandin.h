#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// A desktop notification service for tests, on a connection of its own to the session bus, so
// that what a client sends goes through the bus as it would to a real one. It keeps every
// call, says the capabilities it is given, and sends the signals a user's click or dismissal
// would make.
class NotificationStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notification
    {
        QString appName;
        uint replacesId;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout;
        uint id; // what the call was answered with
    };

    NotificationStandIn();
    ~NotificationStandIn() override;

    // Takes the service's name on the bus, or gives it up; false where that failed.
    bool start();
    bool stop();

    void setCapabilities(const QStringList &capabilities) { m_capabilities = capabilities; }
    // Forgets the calls so far.
    void clear();

    int capabilityQuestions() const { return m_capabilityQuestions; }
    const QList<Notification> &notifications() const { return m_notifications; }
    const QList<uint> &closeCalls() const { return m_closeCalls; }
    // The notifications shown now, and the most that were shown at once.
    const QSet<uint> &open() const { return m_open; }
    int mostOpen() const { return m_mostOpen; }

    // The user clicks notification id (its action), or dismisses it.
    void click(uint id, const QString &action = QStringLiteral("default"));
    void dismiss(uint id);

    // The service's methods, as the bus sees them.
public slots:
    Q_SCRIPTABLE QStringList GetCapabilities();
    Q_SCRIPTABLE uint Notify(const QString &appName, uint replacesId, const QString &appIcon,
                             const QString &summary, const QString &body,
                             const QStringList &actions, const QVariantMap &hints,
                             int expireTimeout);
    Q_SCRIPTABLE void CloseNotification(uint id);
    Q_SCRIPTABLE QString GetServerInformation(QString &vendor, QString &version,
                                              QString &protocolVersion);

signals:
    Q_SCRIPTABLE void ActionInvoked(uint id, const QString &actionKey);
    Q_SCRIPTABLE void NotificationClosed(uint id, uint reason);

private:
    QDBusConnection m_bus;
    QStringList m_capabilities;
    int m_capabilityQuestions = 0;
    QList<Notification> m_notifications;
    QList<uint> m_closeCalls;
    QSet<uint> m_open;
    uint m_lastId = 0;
    int m_mostOpen = 0;
};
