#include "statusline.h"
#include "testbot.h"

#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

// A network of the test's own: a namespace joined to this one by a pair of virtual Ethernet
// ends, with the gateway's end inside it, where every packet can be made to vanish as on a
// link that died without a word. It takes root and ip(8) and nft(8); where any of that is
// missing, why() says what.
class NetworkNamespace
{
public:
    NetworkNamespace()
    {
        static int made = 0;
        const QString tag = QString::number(::getpid()) + u'x' + QString::number(++made);
        m_name = u"quorrel-deadlink-"_s + tag;
        m_link = u"qdl"_s + tag;
        const int subnet = 4 * ((::getpid() + made) % 60);
        const QString prefix = u"10.213.%1."_s.arg(::getpid() % 250);
        m_here = prefix + QString::number(subnet + 1);
        m_there = prefix + QString::number(subnet + 2);

        if (::geteuid() != 0) {
            m_why = u"needs root to make a network namespace"_s;
            return;
        }
        m_ip = findTool(u"ip"_s);
        m_nft = findTool(u"nft"_s);
        if (m_ip.isEmpty() || m_nft.isEmpty())
            return;
        const QString peer = m_link + u'p';
        const QString inside = u"netns exec "_s + m_name + u' ';
        for (const QString &step :
             {u"netns add "_s + m_name, u"link add "_s + m_link + u" type veth peer name "_s + peer,
              u"link set "_s + peer + u" netns "_s + m_name,
              u"addr add "_s + m_here + u"/30 dev "_s + m_link, u"link set "_s + m_link + u" up"_s,
              inside + u"ip addr add "_s + m_there + u"/30 dev "_s + peer,
              inside + u"ip link set "_s + peer + u" up"_s}) {
            if (!ip(step))
                return;
        }
    }

    ~NetworkNamespace()
    {
        if (m_listening >= 0)
            ::close(m_listening);
        if (m_ip.isEmpty())
            return;
        QProcess::execute(m_ip, {u"link"_s, u"del"_s, m_link});
        QProcess::execute(m_ip, {u"netns"_s, u"del"_s, m_name});
    }

    QString why() const { return m_why; }
    QString gatewayAddress() const { return m_there; }

    // A socket listening inside the namespace on the gateway's address; -1 if there is none.
    // A socket stays in the namespace it was made in, whichever thread uses it later.
    int listen(quint16 *port)
    {
        std::thread([&] {
            const int ns = ::open(("/run/netns/" + m_name.toUtf8()).constData(), O_RDONLY);
            if (ns < 0 || ::setns(ns, CLONE_NEWNET) != 0) {
                if (ns >= 0)
                    ::close(ns);
                return;
            }
            ::close(ns);
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            ::inet_pton(AF_INET, m_there.toLatin1().constData(), &address.sin_addr);
            socklen_t size = sizeof address;
            if (::bind(fd, reinterpret_cast<sockaddr *>(&address), size) == 0 &&
                ::listen(fd, 8) == 0 &&
                ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0) {
                m_listening = fd;
                *port = ntohs(address.sin_port);
            } else {
                ::close(fd);
            }
        }).join();
        if (m_listening < 0)
            m_why = u"no socket could listen inside the namespace"_s;
        return std::exchange(m_listening, -1);
    }

    // From now on every packet that reaches the gateway's side is dropped, and it answers
    // nothing: no reset, no close.
    bool dropEverything()
    {
        const QString inside = u"netns exec "_s + m_name + u' ' + m_nft + u' ';
        return ip(inside + u"add table inet quorrel"_s) &&
               ip(inside +
                  u"add chain inet quorrel input { type filter hook input priority 0; policy drop; }"_s);
    }

private:
    QString findTool(const QString &name)
    {
        QString path = QStandardPaths::findExecutable(name);
        if (path.isEmpty())
            path = QStandardPaths::findExecutable(name, {u"/usr/sbin"_s, u"/sbin"_s});
        if (path.isEmpty())
            m_why = name + u" is not installed (scripts/deps installs it)"_s;
        return path;
    }

    bool ip(const QString &arguments)
    {
        QProcess process;
        process.start(m_ip, QProcess::splitCommand(arguments));
        if (process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
            process.exitCode() == 0)
            return true;
        m_why = u"ip "_s + arguments + u" failed: "_s +
                QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return false;
    }

    QString m_ip, m_nft;
    QString m_name, m_link, m_here, m_there, m_why;
    int m_listening = -1;
};

} // namespace

Q_DECLARE_METATYPE(KeepAlive)

// A gateway that vanishes without a close, with the window connected to it and logged in:
// the link is noticed as dead, by the keepalive probes when it is quiet or by the bound on
// unacknowledged data when a line is on its way, and ends as an error with a readable
// description, followed by a reconnect.
class TestDeadLink : public QObject
{
    Q_OBJECT

private slots:
    void deadLinkEndsAsAnError_data();
    void deadLinkEndsAsAnError();
};

void TestDeadLink::deadLinkEndsAsAnError_data()
{
    QTest::addColumn<KeepAlive>("keepAlive");
    QTest::addColumn<bool>("send");

    QTest::newRow("quiet link, noticed by the probes") << KeepAlive{1, 1, 2, 0} << false;
    QTest::newRow("a line sent into the void") << KeepAlive{600, 60, 5, 2'000} << true;
}

void TestDeadLink::deadLinkEndsAsAnError()
{
    QFETCH(KeepAlive, keepAlive);
    QFETCH(bool, send);

    NetworkNamespace network;
    quint16 port = 0;
    const int listening = network.why().isEmpty() ? network.listen(&port) : -1;
    if (!network.why().isEmpty())
        QSKIP(qPrintable(network.why()));
    QTcpServer gateway;
    QVERIFY(gateway.setSocketDescriptor(listening));

    BotFixture f;
    f.settings.setHost(network.gatewayAddress());
    f.settings.setPort(port);
    f.settings.reconnectSettings().setTiming({3'600'000, 3'600'000, 0.0, 60'000});
    f.bot.socket().setKeepAlive(keepAlive);
    f.bot.mnuConnect_Click();
    QVERIFY(gateway.waitForNewConnection(10000));
    QTcpSocket *peer = gateway.nextPendingConnection();
    QTRY_VERIFY(peer->bytesAvailable() >= loginBytes().size());
    QCOMPARE(peer->readAll(), loginBytes());
    peer->write("2010 NAME bob\r\n");
    QTRY_COMPARE(f.bot.strName(), u"bob"_s);

    QVERIFY(network.dropEverything());
    QSignalSpy errors(&f.bot.socket(), &Winsock::Error);
    QSignalSpy closes(&f.bot.socket(), &Winsock::Closed);
    if (send) {
        f.bot.txtSend()->setText(u"anyone there?"_s);
        f.bot.cmdSend_Click();
    }
    // Noticed within a few seconds with these times; with the default ones, within 90 s.
    QVERIFY(errors.wait(30000));
    QCOMPARE(errors.at(0).at(1).toString(),
             u"Connection timed out: the gateway stopped answering"_s);
    QCOMPARE(closes.size(), 0);
    const QString echo = send ? u"<bob> anyone there?\r\n"_s : QString();
    QCOMPARE(f.bot.logText(), u"Assigned Name: bob\r\n"_s + echo +
                                  u"Connection timed out: the gateway stopped answering\r\n"_s);
    QCOMPARE(f.bot.socket().State(), Winsock::sckClosed);
    QVERIFY(f.bot.client().reconnectPolicy().waiting());
    QCOMPARE(f.bot.statusLine()->connection(), u"Lost, reconnecting in 3600 s (attempt 1)"_s);
    peer->abort();
}

QUORREL_WINDOW_TEST_MAIN(TestDeadLink)
#include "tst_deadlink.moc"
