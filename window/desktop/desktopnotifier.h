#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>

class QDBusPendingCallWatcher;

// Desktop notifications of messages meant for the user, through the freedesktop notification
// service (org.freedesktop.Notifications) on the session bus. Every call is asynchronous, so a
// slow service never holds up the window; with no service on the bus, or no bus, nothing is
// shown and nothing is said. A service that starts later is found at the next message.
//
// One notification per sender: a message from a sender whose notification was updated less
// than 10 s before replaces it, with the count and the latest text, instead of stacking. At
// most shownAtOnce of them are on the desktop at a time; beyond them one more sums up the
// rest ("12 more messages from 9 people"), updated in place, so that a flood never buries the
// desktop. Names and texts are shown as the log shows them (a hidden character as a symbol),
// the text escaped only where the service reads markup, and a profile other than the default
// is named in each. Clicking a notification (its "default" action, "Show") asks for the window,
// and for the sender's whispers where it was of a whisper.
class DesktopNotifier : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::milliseconds()>;
    static constexpr std::chrono::milliseconds coalescing{10000};
    static constexpr int shownAtOnce = 3;

    // On the session bus, which it connects to at the first message, not before.
    explicit DesktopNotifier(QObject *parent = nullptr);
    explicit DesktopNotifier(const QDBusConnection &bus, QObject *parent = nullptr);

    // What the 10 s are measured by; a steady clock unless a test gives another.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    // Off: a notification says who wrote, not what.
    bool showsMessage() const { return m_showMessage; }
    void setShowMessage(bool on) { m_showMessage = on; }
    // The profile the messages are for, named in each notification; empty for the default.
    void setProfileName(const QString &name) { m_profile = name; }

    // A message from sender; channel is given for a line in a channel that names the user,
    // empty for a whisper.
    void notify(const QString &sender, const QString &channel, const QString &text);
    // Closes every notification of ours still shown, as when the window has been activated.
    void closeAll();

signals:
    // One of our notifications was clicked.
    void activationRequested();
    // The one clicked was of a sender's whispers (its latest message a whisper): told just
    // before activationRequested, so that the window can show the whispers with them.
    void whisperActivated(const QString &sender);

private slots:
    void actionInvoked(uint id, const QString &action);
    void notificationClosed(uint id, uint reason);

private:
    // The notification of one sender's latest messages, from the first call for it until it is
    // closed or outlasts the coalescing.
    struct Shown
    {
        uint id = 0; // 0 until the service has answered
        int count = 0;
        std::chrono::milliseconds updated{};
        QString channel;
        QString text;
        bool inFlight = false; // a Notify call waits for its answer
        bool dirty = false;    // what is shown is older than what is here
        bool closing = false;  // closed while in flight: closed when its id comes
    };
    // The one that sums up the messages of those beyond shownAtOnce.
    struct Summary
    {
        uint id = 0;
        int messages = 0;
        QSet<QString> people;
        bool inFlight = false;
        bool dirty = false;
        bool closing = false;
    };
    enum class Capabilities { Unknown, Asking, Known };

    // Connected to the bus, and listening to the service's signals; the session bus is asked
    // for here the first time.
    bool onBus();
    void listen();
    void askCapabilities();
    void capabilitiesAnswered(QDBusPendingCallWatcher *watcher);
    void send(const QString &sender);
    void sendSummary();
    void summaryAnswered(QDBusPendingCallWatcher *watcher);
    // The notifications of senders on the desktop or on their way there.
    int shownSenders() const;
    QDBusMessage notifyCall(uint replacesId, const QString &summary, const QString &body) const;
    void notifyAnswered(const QString &sender, QDBusPendingCallWatcher *watcher);
    void close(uint id);
    QString escaped(const QString &text) const;

    QDBusConnection m_bus;
    bool m_sessionBusAsked = true;
    Clock m_clock;
    bool m_enabled = true;
    bool m_showMessage = true;
    Capabilities m_capabilities = Capabilities::Unknown;
    bool m_bodyMarkup = false;
    QString m_profile;
    QHash<QString, Shown> m_shown;
    Summary m_summary;
    QSet<uint> m_ours; // every notification of ours the service has not said is closed
};
