#include "desktop/desktopnotifier.h"
#include "notificationstandin.h"
#include "uilanguage.h"

#include <QDBusPendingCallWatcher>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using std::chrono::milliseconds;

// Desktop notifications against a stand-in notification service on a session bus of the
// test's own (which starts no service by itself): what is sent, how a sender's messages share
// one notification, closing, the click that asks for the window, and no service at all.
class TestDesktopNotifier : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void notifiesWhoAndWhat_data();
    void notifiesWhoAndWhat();
    void oneNotificationPerSender();
    void aBurstIsOneNotification();
    void closesWhatIsShown();
    void aFloodShowsFourAtMost();
    void theRestSummedUp_data();
    void theRestSummedUp();
    void saysWhichProfile();
    void namesShownAsTheLogShowsThem();
    void clickAsksForTheWindow();
    void nothingFailsWithoutAService();
    void nothingFailsWithoutABus();

private:
    // Calls method of the notification service from the notifier's connection and waits for
    // the answer, true if it was no error. The bus keeps the order of what one connection
    // sends, so all that the notifier sent before, and all that the stand-in sent before it
    // answered, has then been handled.
    static bool roundTrip(const QString &method);
    // Waits until the stand-in has been asked for count notifications.
    bool waitForNotifications(int count);
    // The notification sent last; none (an empty one) before the first.
    NotificationStandIn::Notification last() const
    {
        return m_standIn->notifications().isEmpty() ? NotificationStandIn::Notification{}
                                                    : m_standIn->notifications().last();
    }

    NotificationStandIn *m_standIn = nullptr;
};

namespace {

const QStringList plainService{u"body"_s, u"actions"_s};
const QStringList markupService{u"body"_s, u"body-markup"_s, u"actions"_s};

} // namespace

void TestDesktopNotifier::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "the test wants a session bus");
    QGuiApplication::setDesktopFileName(u"org.quorrel.Quorrel"_s);
    // English, with its plural forms.
    UiLanguage::install({u"en-US"_s});
}

void TestDesktopNotifier::init()
{
    m_standIn = new NotificationStandIn;
    m_standIn->setCapabilities(markupService);
    QVERIFY(m_standIn->start());
}

void TestDesktopNotifier::cleanup()
{
    delete m_standIn;
    m_standIn = nullptr;
}

bool TestDesktopNotifier::roundTrip(const QString &method)
{
    QDBusPendingCallWatcher call(QDBusConnection::sessionBus().asyncCall(
        QDBusMessage::createMethodCall(u"org.freedesktop.Notifications"_s,
                                       u"/org/freedesktop/Notifications"_s,
                                       u"org.freedesktop.Notifications"_s, method)));
    QSignalSpy answered(&call, &QDBusPendingCallWatcher::finished);
    // Its answer is told after every answer that came before it on the bus, the notifier's
    // among them, even when it has come already: waiting for it lets those be heard first.
    return (!answered.isEmpty() || answered.wait()) && !call.isError();
}

bool TestDesktopNotifier::waitForNotifications(int count)
{
    const bool reached =
        QTest::qWaitFor([&] { return m_standIn->notifications().size() >= count; });
    if (!reached || m_standIn->notifications().size() > count)
        qWarning("%lld notifications, not %d", qlonglong(m_standIn->notifications().size()), count);
    return reached && m_standIn->notifications().size() == count;
}

void TestDesktopNotifier::notifiesWhoAndWhat_data()
{
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<bool>("showMessage");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("body");

    const QString text = u"x < y && y > z <b>"_s;
    QTest::newRow("a whisper, the service reads markup")
        << markupService << QString() << true << u"bob"_s
        << u"x &lt; y &amp;&amp; y &gt; z &lt;b&gt;"_s;
    QTest::newRow("a whisper, the service reads plain text")
        << plainService << QString() << true << u"bob"_s << text;
    QTest::newRow("a line that names the user")
        << plainService << u"Lobby"_s << true << u"bob in Lobby"_s << text;
    QTest::newRow("who, not what")
        << markupService << u"Lobby"_s << false << u"bob in Lobby"_s << QString();
}

void TestDesktopNotifier::notifiesWhoAndWhat()
{
    QFETCH(QStringList, capabilities);
    QFETCH(QString, channel);
    QFETCH(bool, showMessage);
    QFETCH(QString, summary);
    QFETCH(QString, body);

    m_standIn->setCapabilities(capabilities);
    DesktopNotifier notifier;
    notifier.setShowMessage(showMessage);
    notifier.notify(u"bob"_s, channel, u"x < y && y > z <b>"_s);
    QVERIFY(waitForNotifications(1));
    const auto shown = last();
    QCOMPARE(shown.summary, summary);
    QCOMPARE(shown.body, body);
    QCOMPARE(shown.appName, u"Quorrel"_s);
    QCOMPARE(shown.appIcon, u"quorrel"_s);
    QCOMPARE(shown.replacesId, 0u);
    QCOMPARE(shown.actions, (QStringList{u"default"_s, u"Show"_s}));
    QCOMPARE(shown.hints.value(u"desktop-entry"_s).toString(), u"org.quorrel.Quorrel"_s);
    QCOMPARE(shown.expireTimeout, -1);

    // The capabilities are asked once, whatever follows.
    notifier.notify(u"carol"_s, QString(), u"hi"_s);
    QVERIFY(waitForNotifications(2));
    QCOMPARE(last().summary, u"carol"_s);
    QCOMPARE(m_standIn->capabilityQuestions(), 1);

    // Turned off, nothing more goes out.
    notifier.setEnabled(false);
    notifier.notify(u"dave"_s, QString(), u"hi"_s);
    notifier.setEnabled(true);
    notifier.notify(u"erin"_s, QString(), u"hi"_s);
    QVERIFY(waitForNotifications(3));
    QCOMPARE(last().summary, u"erin"_s);
}

// Messages from one sender within 10 s of the last update share a notification, with the
// count and the latest text; another sender's, or a later one, come on their own.
void TestDesktopNotifier::oneNotificationPerSender()
{
    milliseconds now = 1000s;
    DesktopNotifier notifier;
    notifier.setClock([&now] { return now; });

    notifier.notify(u"bob"_s, QString(), u"one"_s);
    QVERIFY(waitForNotifications(1));
    const uint bob = last().id;
    now += 4s;
    notifier.notify(u"bob"_s, QString(), u"two"_s);
    QVERIFY(waitForNotifications(2));
    auto shown = last();
    QCOMPARE(shown.replacesId, bob);
    QCOMPARE(shown.summary, u"2 messages from bob"_s);
    QCOMPARE(shown.body, u"two"_s);

    // The 10 s run from the last update, not from the first.
    now += 9999ms;
    notifier.notify(u"bob"_s, u"Lobby"_s, u"three"_s);
    QVERIFY(waitForNotifications(3));
    shown = last();
    QCOMPARE(shown.replacesId, bob);
    QCOMPARE(shown.summary, u"3 messages from bob in Lobby"_s);
    QCOMPARE(shown.body, u"three"_s);

    notifier.notify(u"carol"_s, QString(), u"hello"_s);
    QVERIFY(waitForNotifications(4));
    shown = last();
    QCOMPARE(shown.replacesId, 0u);
    QCOMPARE(shown.summary, u"carol"_s);

    now += 10s;
    notifier.notify(u"bob"_s, QString(), u"four"_s);
    QVERIFY(waitForNotifications(5));
    shown = last();
    QCOMPARE(shown.replacesId, 0u);
    QVERIFY(shown.id != bob);
    QCOMPARE(shown.summary, u"bob"_s);
    QCOMPARE(shown.body, u"four"_s);
}

// Messages that come faster than the service answers end in one notification as well.
void TestDesktopNotifier::aBurstIsOneNotification()
{
    DesktopNotifier notifier;
    notifier.setClock([] { return 5s; });
    notifier.notify(u"bob"_s, QString(), u"line 1"_s);
    QVERIFY(waitForNotifications(1));
    for (int i = 2; i <= 5; ++i)
        notifier.notify(u"bob"_s, QString(), u"line %1"_s.arg(i));
    QTRY_COMPARE(last().summary, u"5 messages from bob"_s);
    const auto &all = m_standIn->notifications();
    QVERIFY(all.size() < 5);
    QCOMPARE(all.last().body, u"line 5"_s);
    for (const auto &shown : all)
        QCOMPARE(shown.id, all.first().id);
}

void TestDesktopNotifier::closesWhatIsShown()
{
    DesktopNotifier notifier;
    notifier.setClock([] { return 5s; });
    notifier.notify(u"bob"_s, QString(), u"one"_s);
    notifier.notify(u"carol"_s, QString(), u"two"_s);
    QVERIFY(waitForNotifications(2));
    const QList<uint> shownIds{m_standIn->notifications()[0].id, m_standIn->notifications()[1].id};

    notifier.closeAll();
    QTRY_COMPARE(m_standIn->closeCalls().size(), 2);
    QCOMPARE(QSet<uint>(m_standIn->closeCalls().begin(), m_standIn->closeCalls().end()),
             QSet<uint>(shownIds.begin(), shownIds.end()));
    // What comes after begins anew, within the 10 s as well.
    notifier.notify(u"bob"_s, QString(), u"three"_s);
    QVERIFY(waitForNotifications(3));
    auto shown = last();
    QCOMPARE(shown.replacesId, 0u);
    QCOMPARE(shown.summary, u"bob"_s);

    // So does a message after the user dismissed the notification.
    m_standIn->dismiss(shown.id);
    QVERIFY(roundTrip(u"GetServerInformation"_s));
    notifier.notify(u"bob"_s, QString(), u"four"_s);
    QVERIFY(waitForNotifications(4));
    shown = last();
    QCOMPARE(shown.replacesId, 0u);
    QCOMPARE(shown.summary, u"bob"_s);

    // One closed while the service has not yet answered is closed once it has.
    notifier.notify(u"dave"_s, QString(), u"five"_s);
    notifier.closeAll();
    QVERIFY(waitForNotifications(5));
    const uint dave = last().id;
    QTRY_VERIFY(m_standIn->closeCalls().contains(dave));
}

// 200 whispers from 50 people in a moment: three of them have a notification each, with all
// their messages, and one more sums up the rest, updated as it grows; never more than four
// on the desktop.
void TestDesktopNotifier::aFloodShowsFourAtMost()
{
    DesktopNotifier notifier;
    notifier.setClock([] { return 5s; });
    QSignalSpy asked(&notifier, &DesktopNotifier::activationRequested);
    for (int i = 0; i < 200; ++i)
        notifier.notify(u"user%1"_s.arg(i % 50), QString(), u"line %1"_s.arg(i));
    QTRY_COMPARE(last().summary, u"188 more messages from 47 people"_s);
    QVERIFY(roundTrip(u"GetServerInformation"_s));
    QCOMPARE(m_standIn->mostOpen(), 4);
    QCOMPARE(m_standIn->open().size(), 4);
    QStringList individual;
    uint summary = 0;
    for (const auto &shown : m_standIn->notifications()) {
        if (shown.summary.contains(u"more message"_s))
            summary = summary ? summary : shown.id;
        else if (!individual.contains(shown.summary.section(u' ', -1)))
            individual << shown.summary.section(u' ', -1);
    }
    individual.sort();
    QCOMPARE(individual, (QStringList{u"user0"_s, u"user1"_s, u"user2"_s}));
    // Each with all four of its messages.
    for (const QString &name : std::as_const(individual)) {
        QVERIFY(std::any_of(
            m_standIn->notifications().begin(), m_standIn->notifications().end(),
            [&](const auto &shown) { return shown.summary == u"4 messages from "_s + name; }));
    }
    // The summary is one notification, replaced as it grows.
    for (const auto &shown : m_standIn->notifications()) {
        if (shown.summary.contains(u"more message"_s))
            QCOMPARE(shown.id, summary);
    }
    // It is ours: a click on it asks for the window.
    m_standIn->click(summary);
    QTRY_COMPARE(asked.size(), 1);

    // One dismissed makes room for the next sender of its own.
    const uint first = m_standIn->notifications().first().id;
    m_standIn->dismiss(first);
    QVERIFY(roundTrip(u"GetServerInformation"_s));
    notifier.notify(u"zed"_s, QString(), u"hi"_s);
    QTRY_COMPARE(last().summary, u"zed"_s);
    QCOMPARE(m_standIn->open().size(), 4);
    // And coming back to the window closes all four.
    notifier.closeAll();
    QTRY_VERIFY(m_standIn->open().isEmpty());
}

void TestDesktopNotifier::theRestSummedUp_data()
{
    QTest::addColumn<int>("people");
    QTest::addColumn<int>("messages"); // each beyond the first three
    QTest::addColumn<QString>("summary");

    QTest::newRow("one message") << 1 << 1 << u"1 more message from 1 person"_s;
    QTest::newRow("two from one") << 1 << 2 << u"2 more messages from 1 person"_s;
    QTest::newRow("twelve from nine") << 9 << 12 << u"12 more messages from 9 people"_s;
}

// The count of what is summed up, in proper plural forms; once the user has closed it, the
// next message beyond the rest begins a new one.
void TestDesktopNotifier::theRestSummedUp()
{
    QFETCH(int, people);
    QFETCH(int, messages);
    QFETCH(QString, summary);

    DesktopNotifier notifier;
    notifier.setClock([] { return 5s; });
    for (const QString &first : {u"amy"_s, u"bob"_s, u"cy"_s})
        notifier.notify(first, QString(), u"hi"_s);
    QVERIFY(waitForNotifications(3));
    for (int i = 0; i < messages; ++i)
        notifier.notify(u"p%1"_s.arg(i % people), QString(), u"hi"_s);
    QTRY_COMPARE(last().summary, summary);
    QCOMPARE(last().body, QString());

    m_standIn->dismiss(last().id);
    QVERIFY(roundTrip(u"GetServerInformation"_s));
    notifier.notify(u"late"_s, QString(), u"hi"_s);
    QTRY_COMPARE(last().summary, u"1 more message from 1 person"_s);
    QCOMPARE(last().replacesId, 0u);
}

// A notification of a profile other than the default says which it is from.
void TestDesktopNotifier::saysWhichProfile()
{
    DesktopNotifier notifier;
    notifier.setClock([] { return 5s; });
    notifier.setProfileName(u"work"_s);
    notifier.notify(u"bob"_s, u"Lobby"_s, u"hi"_s);
    QVERIFY(waitForNotifications(1));
    QCOMPARE(last().summary, u"bob in Lobby — work"_s);
    for (const QString &other : {u"amy"_s, u"cy"_s, u"dee"_s})
        notifier.notify(other, QString(), u"hi"_s);
    QTRY_COMPARE(last().summary, u"1 more message from 1 person — work"_s);

    notifier.setProfileName({});
    notifier.notify(u"bob"_s, u"Lobby"_s, u"again"_s);
    QTRY_COMPARE(last().summary, u"2 messages from bob in Lobby"_s);
}

// A name cannot hide what it holds in a notification either, nor a text turn round.
void TestDesktopNotifier::namesShownAsTheLogShowsThem()
{
    m_standIn->setCapabilities(plainService);
    DesktopNotifier notifier;
    notifier.notify(u"al\u200bice"_s, u"Lob\u202eby"_s,
                    u"hi \u202eevil \U0001F468\u200d\U0001F469"_s);
    QVERIFY(waitForNotifications(1));
    QCOMPARE(last().summary, u"al\ufffdice in Lob\ufffdby"_s);
    QCOMPARE(last().body, u"hi \ufffdevil \U0001F468\u200d\U0001F469"_s);
}

// A click on one of ours asks for the window; another action, or another program's
// notification, does not.
void TestDesktopNotifier::clickAsksForTheWindow()
{
    DesktopNotifier notifier;
    QSignalSpy asked(&notifier, &DesktopNotifier::activationRequested);
    notifier.notify(u"bob"_s, QString(), u"one"_s);
    QVERIFY(waitForNotifications(1));
    const uint ours = last().id;

    m_standIn->click(ours + 100);
    m_standIn->click(ours, u"other"_s);
    m_standIn->click(ours);
    QVERIFY(asked.wait());
    // The signals come in order: had either earlier one counted, it would show by now.
    QCOMPARE(asked.size(), 1);
}

// With no service on the bus nothing is shown and nothing is said; one that starts later is
// used from the next message on.
void TestDesktopNotifier::nothingFailsWithoutAService()
{
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    QVERIFY(m_standIn->stop());
    DesktopNotifier notifier;
    notifier.notify(u"bob"_s, QString(), u"into the void"_s);
    notifier.closeAll();
    notifier.notify(u"bob"_s, QString(), u"again"_s);
    // No one to answer; by now the notifier has heard as much.
    QVERIFY(!roundTrip(u"GetCapabilities"_s));

    QVERIFY(m_standIn->start());
    notifier.notify(u"carol"_s, QString(), u"hello"_s);
    QVERIFY(waitForNotifications(1));
    const auto shown = last();
    QCOMPARE(shown.summary, u"carol"_s);
    QCOMPARE(shown.replacesId, 0u);
    QCOMPARE(m_standIn->capabilityQuestions(), 1);
}

void TestDesktopNotifier::nothingFailsWithoutABus()
{
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    const QDBusConnection none =
        QDBusConnection::connectToBus(u"unix:path=/nonexistent/quorrel-test-bus"_s, u"no-bus"_s);
    QVERIFY(!none.isConnected());
    DesktopNotifier notifier(none);
    notifier.notify(u"bob"_s, u"Lobby"_s, u"hello"_s);
    notifier.closeAll();
    // Nothing of it went another way to a service: a notifier on the session bus, told after
    // it, is the only one the service hears from. Its question for the capabilities came after
    // any the other would have sent on that bus.
    DesktopNotifier onTheBus;
    onTheBus.notify(u"carol"_s, {}, u"after"_s);
    QVERIFY(waitForNotifications(1));
    QCOMPARE(last().summary, u"carol"_s);
    QCOMPARE(m_standIn->capabilityQuestions(), 1);
    QCOMPARE(m_standIn->closeCalls().size(), 0);
    QDBusConnection::disconnectFromBus(u"no-bus"_s);
}

QTEST_MAIN(TestDesktopNotifier)
#include "tst_desktopnotifier.moc"
