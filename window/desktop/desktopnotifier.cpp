/*
 * Keeps one record per sender in m_shown, and one summary for senders beyond the limit, and brings
 * the desktop up to date with them through asynchronous calls. notify() changes a record and marks
 * it dirty; send() or sendSummary() turns it into a Notify call once the service's capabilities
 * are known. A record has at most one call in flight: what changes meanwhile stays dirty and is
 * sent when the answer brings the id to replace. Closing works the same way, as a notification
 * cannot be closed before its id is known. m_ours holds the ids of senders' notifications,
 * including older ones no record points to any more.
 */
#include "desktop/desktopnotifier.h"

#include "logtext.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QStringList>
#include <QVariantMap>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

namespace {

const QString service = u"org.freedesktop.Notifications"_s;
const QString path = u"/org/freedesktop/Notifications"_s;
const QString interface = u"org.freedesktop.Notifications"_s;

// A steady clock, so that setting the system time neither stretches nor cuts the coalescing.
milliseconds steadyNow()
{
    return std::chrono::duration_cast<milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

} // namespace

// Connecting is a round trip on the bus, and so is listening to the service (the bus is asked
// who owns its name): a window that starts has better things to do first.
DesktopNotifier::DesktopNotifier(QObject *parent)
    : QObject(parent), m_bus(QString()), m_sessionBusAsked(false), m_clock(steadyNow)
{
}

// m_sessionBusAsked keeps its default of true here, so onBus() does not replace the given bus with
// the session bus.
DesktopNotifier::DesktopNotifier(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_bus(bus), m_clock(steadyNow)
{
    listen();
}

void DesktopNotifier::listen()
{
    if (!m_bus.isConnected())
        return;
    // The service's signals reach every client; only those about our ids are ours.
    m_bus.connect(service, path, interface, u"ActionInvoked"_s, this,
                  SLOT(actionInvoked(uint, QString)));
    m_bus.connect(service, path, interface, u"NotificationClosed"_s, this,
                  SLOT(notificationClosed(uint, uint)));
}

bool DesktopNotifier::onBus()
{
    if (!m_sessionBusAsked) {
        // Set whatever comes of it, so the session bus is asked for once.
        m_sessionBusAsked = true;
        m_bus = QDBusConnection::sessionBus();
        listen();
    }
    return m_bus.isConnected();
}

void DesktopNotifier::notify(const QString &sender, const QString &channel, const QString &text)
{
    if (!m_enabled || !onBus())
        return;
    const milliseconds now = m_clock();
    // A notification updated at 5000 ms is replaced by a message at 14000 ms (9000 < 10000), but
    // not by one at 15000 ms, which counts as new.
    const auto known = m_shown.constFind(sender);
    // A call still on its way has no id yet to be replaced; its answer brings this one along.
    const bool recent = known != m_shown.cend() && known->count > 0 && !known->closing &&
                        (known->inFlight || now - known->updated < coalescing);
    // Older notifications still on the desktop count too: with three shown, a new message from one
    // of their senders goes to the summary if its own is no longer recent.
    if (!recent && shownSenders() >= shownAtOnce) {
        ++m_summary.messages;
        m_summary.people.insert(sender);
        m_summary.dirty = true;
        // Takes back a close still waiting for the answer, as there is something new to show.
        m_summary.closing = false;
        sendSummary();
        return;
    }
    Shown &shown = m_shown[sender];
    // A fresh record has id 0, so the next call opens a new notification and leaves the old one
    // standing. A record in flight is kept, because its answer is still to come and must find the
    // flag set.
    if (!recent && !shown.inFlight)
        shown = Shown{};
    shown.count = recent ? shown.count + 1 : 1;
    shown.updated = now;
    shown.channel = channel;
    shown.text = text;
    shown.dirty = true;
    shown.closing = false;
    send(sender);
}

void DesktopNotifier::closeAll()
{
    // Goes by m_ours rather than m_shown, to reach the older notifications as well.
    for (const uint id : std::as_const(m_ours))
        close(id);
    // Emptied before the service reports these as closed, so notificationClosed() passes over
    // those reports.
    m_ours.clear();
    if (m_summary.inFlight) {
        // The id is not known until the answer comes; summaryAnswered() then closes it.
        m_summary.closing = true;
        m_summary.dirty = false;
    } else {
        if (m_summary.id != 0)
            close(m_summary.id);
        m_summary = Summary{};
    }
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        if (it->inFlight) {
            it->closing = true;
            it->dirty = false;
            ++it;
        } else {
            it = m_shown.erase(it);
        }
    }
}

void DesktopNotifier::actionInvoked(uint id, const QString &action)
{
    // The signal may be about another program's notification. An id of 0 must not match, since it
    // stands for a summary not shown.
    if (action != "default"_L1 || !(m_ours.contains(id) || (id != 0 && id == m_summary.id)))
        return;
    // Only a sender's current notification is found here; a click on an older one just asks for
    // the window.
    for (auto it = m_shown.cbegin(); it != m_shown.cend(); ++it) {
        if (id != 0 && it->id == id && it->channel.isEmpty()) {
            emit whisperActivated(it.key());
            break;
        }
    }
    emit activationRequested();
}

void DesktopNotifier::notificationClosed(uint id, uint)
{
    if (id != 0 && id == m_summary.id) {
        // What it summed up has been seen: the next message beyond the rest starts anew.
        const bool inFlight = m_summary.inFlight;
        m_summary = Summary{};
        // The answer is still due, and until it comes no second call may go out.
        m_summary.inFlight = inFlight;
        return;
    }
    // False for other programs' notifications and for those closeAll() has already dealt with.
    if (!m_ours.remove(id))
        return;
    for (auto it = m_shown.begin(); it != m_shown.end(); ++it) {
        if (it->id != id)
            continue;
        // A call on its way gets a new id in its answer.
        if (it->inFlight)
            it->id = 0;
        else
            m_shown.erase(it);
        return;
    }
}

void DesktopNotifier::askCapabilities()
{
    // While the answer is awaited, send() and sendSummary() return without asking again, and their
    // records wait, still dirty.
    m_capabilities = Capabilities::Asking;
    const QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, interface, u"GetCapabilities"_s);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            &DesktopNotifier::capabilitiesAnswered);
}

void DesktopNotifier::capabilitiesAnswered(QDBusPendingCallWatcher *watcher)
{
    watcher->deleteLater();
    const QDBusPendingReply<QStringList> reply = *watcher;
    if (reply.isError()) {
        // No service: what waited for it is dropped, and the next message asks again.
        m_capabilities = Capabilities::Unknown;
        m_shown.removeIf([](QHash<QString, Shown>::iterator it) { return !it->inFlight; });
        return;
    }
    m_capabilities = Capabilities::Known;
    m_bodyMarkup = reply.value().contains(u"body-markup"_s);
    // A copy of the names, as send() goes into m_shown itself.
    const QStringList waiting = m_shown.keys();
    for (const QString &sender : waiting)
        send(sender);
    sendSummary();
}

int DesktopNotifier::shownSenders() const
{
    // Adds to the known ids the records still without one. Two notifications answered and one
    // awaiting its first id make 3, so a burst cannot pass the limit before the service answers.
    int shown = int(m_ours.size());
    for (const Shown &one : m_shown) {
        if (one.id == 0 && one.count > 0 && !one.closing)
            ++shown;
    }
    return shown;
}

QDBusMessage DesktopNotifier::notifyCall(uint replacesId, const QString &summary,
                                         const QString &body) const
{
    const QString titled =
        m_profile.isEmpty() ? summary
                            : tr("%1 — %2", "a notification's summary, then the profile it is of")
                                  .arg(summary, shownOnOneLine(m_profile));
    QVariantMap hints{{u"category"_s, u"im.received"_s}};
    if (const QString entry = QGuiApplication::desktopFileName(); !entry.isEmpty())
        hints.insert(u"desktop-entry"_s, entry);
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, u"Notify"_s);
    // A replacesId of 0 asks for a new notification, and the final -1 leaves its lifetime to the
    // service. The actions are pairs of key and label; the key is what actionInvoked() compares.
    call << u"Quorrel"_s << replacesId << u"quorrel"_s << titled << body
         << QStringList{u"default"_s, tr("Show")} << hints << -1;
    return call;
}

void DesktopNotifier::sendSummary()
{
    if (m_capabilities != Capabilities::Known) {
        if (m_capabilities == Capabilities::Unknown)
            askCapabilities();
        return;
    }
    if (m_summary.inFlight || !m_summary.dirty || m_summary.messages == 0)
        return;
    // Cleared before the call goes out: a message that comes before the answer sets it again, and
    // summaryAnswered() then sends the new count.
    m_summary.dirty = false;
    m_summary.inFlight = true;
    const QString people = tr("%n person(s)", nullptr, int(m_summary.people.size()));
    const QString text = tr("%n more message(s) from %1", nullptr, m_summary.messages).arg(people);
    auto *watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(notifyCall(m_summary.id, text, {})), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &DesktopNotifier::summaryAnswered);
}

void DesktopNotifier::summaryAnswered(QDBusPendingCallWatcher *watcher)
{
    watcher->deleteLater();
    const QDBusPendingReply<uint> reply = *watcher;
    m_summary.inFlight = false;
    if (reply.isError()) {
        // A failed call drops the whole count, messages added while it was in flight included.
        m_summary = Summary{};
        return;
    }
    const uint id = reply.value();
    if (m_summary.closing) {
        close(id);
        m_summary = Summary{};
        return;
    }
    m_summary.id = id;
    if (m_summary.dirty)
        sendSummary();
}

void DesktopNotifier::send(const QString &sender)
{
    if (m_capabilities != Capabilities::Known) {
        if (m_capabilities == Capabilities::Unknown)
            askCapabilities();
        return;
    }
    // The sender must have a record already, or this would make an empty one.
    Shown &shown = m_shown[sender];
    if (shown.inFlight || !shown.dirty)
        return;
    shown.dirty = false;
    shown.inFlight = true;

    // Shown as the log shows them: a name cannot hide what it holds here either.
    const QString name = shownOnOneLine(sender);
    const QString from =
        shown.channel.isEmpty() ? name : tr("%1 in %2").arg(name, shownOnOneLine(shown.channel));
    // A third message in a channel reads "3 messages from" the name "in" the channel. Both parts
    // go in with one arg() call, so a %1 within a name is left as it is.
    const QString summary =
        shown.count == 1 ? from : tr("%1 messages from %2").arg(QString::number(shown.count), from);
    const QString body = m_showMessage ? escaped(messageOnOneLine(shown.text)) : QString();
    auto *watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(notifyCall(shown.id, summary, body)), this);
    // The sender is captured by value and looked up again on the answer, since a reference into
    // m_shown may not outlast changes to the hash.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, sender](QDBusPendingCallWatcher *w) { notifyAnswered(sender, w); });
}

void DesktopNotifier::notifyAnswered(const QString &sender, QDBusPendingCallWatcher *watcher)
{
    watcher->deleteLater();
    const QDBusPendingReply<uint> reply = *watcher;
    const auto it = m_shown.find(sender);
    if (it == m_shown.end())
        return;
    it->inFlight = false;
    if (reply.isError()) {
        m_shown.erase(it);
        return;
    }
    const uint id = reply.value();
    if (it->closing) {
        close(id);
        m_shown.erase(it);
        return;
    }
    it->id = id;
    // A replaced notification comes back with the same id, which the set holds once.
    m_ours.insert(id);
    if (it->dirty)
        send(sender);
}

void DesktopNotifier::close(uint id)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, interface, u"CloseNotification"_s);
    call << id;
    // Nothing waits for the answer: a notification already gone is no error worth a word.
    m_bus.send(call);
}

QString DesktopNotifier::escaped(const QString &text) const
{
    // Without markup support the escapes themselves would be read as text.
    if (!m_bodyMarkup)
        return text;
    QString out;
    out.reserve(text.size());
    // Character by character, so the ampersand of an escape just added is not escaped again.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += "&amp;"_L1;
            break;
        case u'<':
            out += "&lt;"_L1;
            break;
        case u'>':
            out += "&gt;"_L1;
            break;
        default:
            out += c;
        }
    }
    return out;
}
