#include "corefixture.h"
#include "corelink.h"
#include "coresettings.h"

#include <QFileInfo>
#include <QSignalSpy>

using namespace CoreFixture;

// A window's link to the real quorrel-core: on this machine through its socket, and from
// "another machine" through a stand-in for ssh that runs the command line it is given here.
// Killed and started again, the core is attached to again by itself.
class TestCoreAttach : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void throughSsh();
    void sshThatFails();
    void attachesAgainAfterTheCoreWasKilled_data();
    void attachesAgainAfterTheCoreWasKilled();

private:
    std::unique_ptr<Home> m_home;
    QByteArray m_path;
};

namespace {

Hello windowHello()
{
    Hello hello;
    hello.role = Hello::Role::Window;
    hello.program = u"quorrel test"_s;
    return hello;
}

const ReconnectPolicy::Timing quick{100, 400, 0.0, 60'000};

// A stand-in for ssh in bin/: writes its arguments, one a line, to bin/arguments, and runs the
// command after "--" HOST here, with quorrel-core on its PATH.
void writeStandInSsh(const QString &bin, const QString &body)
{
    QDir().mkpath(bin);
    QFile script(bin + u"/ssh"_s);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(body.toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

const QString forwardingSsh = uR"(#!/bin/sh
printf '%s\n' "$@" > "$(dirname "$0")/arguments"
while [ "$1" != "--" ]; do shift; done
shift 2
PATH="%1:$PATH" exec "$@"
)"_s;

} // namespace

void TestCoreAttach::init()
{
    m_home = std::make_unique<Home>();
    m_home->useHere();
    m_path = qgetenv("PATH");
    const QString bin = m_home->dir.filePath(u"bin"_s);
    qputenv("PATH", QFile::encodeName(bin) + ':' + m_path);
    writeStandInSsh(bin, forwardingSsh.arg(QFileInfo(QStringLiteral(QUORREL_CORE_PATH)).path()));
}

void TestCoreAttach::cleanup()
{
    qputenv("PATH", m_path);
    m_home.reset();
}

// The URL's parts reach ssh as arguments of their own; the frames go through its streams.
void TestCoreAttach::throughSsh()
{
    CoreProcess core(*m_home);
    core.start({u"--profile"_s, u"work"_s});
    QVERIFY2(core.isRunning(), qPrintable(core.log));

    QString why;
    const auto target = SshTarget::parse(u"ssh://zoe@far.example:2222/work"_s, &why);
    QVERIFY2(target, qPrintable(why));
    CoreLink link({{}, target}, windowHello(), waitMs, quick);
    QSignalSpy attached(&link, &CoreLink::attached);
    link.attach();
    QVERIFY(attached.wait(waitMs));
    QCOMPARE(attached.at(0).at(0).value<Hello>().role, Hello::Role::Core);
    QFile arguments(m_home->dir.filePath(u"bin/arguments"_s));
    QVERIFY(arguments.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(arguments.readAll()).split(u'\n', Qt::SkipEmptyParts),
             (QStringList{u"-T"_s, u"-p"_s, u"2222"_s, u"-l"_s, u"zoe"_s, u"--"_s, u"far.example"_s,
                          u"quorrel-core"_s, u"--attach"_s, u"work"_s}));
    QVERIFY(core.waitForLog(u"attached (quorrel test)"_s));

    link.detach();
    QVERIFY(core.waitForLog(u"left"_s));
    QVERIFY(core.isRunning());
}

// What ssh says when it fails is the reason of the loss.
void TestCoreAttach::sshThatFails()
{
    writeStandInSsh(m_home->dir.filePath(u"bin"_s),
                    u"#!/bin/sh\necho 'ssh: Could not resolve hostname nowhere' >&2\nexit 255\n"_s);
    QString why;
    CoreLink link({{}, SshTarget::parse(u"ssh://nowhere"_s, &why)}, windowHello(), waitMs, quick);
    QSignalSpy lost(&link, &CoreLink::lost);
    link.attach();
    QVERIFY(lost.wait(waitMs));
    QCOMPARE(lost.at(0).at(0).toString(), u"ssh ended: ssh: Could not resolve hostname nowhere"_s);
    QCOMPARE(link.state(), CoreLink::State::Waiting);
}

void TestCoreAttach::attachesAgainAfterTheCoreWasKilled_data()
{
    QTest::addColumn<bool>("ssh");
    QTest::newRow("on this machine") << false;
    QTest::newRow("through ssh") << true;
}

void TestCoreAttach::attachesAgainAfterTheCoreWasKilled()
{
    QFETCH(bool, ssh);
    CoreProcess core(*m_home);
    core.start();
    QVERIFY2(core.isRunning(), qPrintable(core.log));

    QString why;
    CoreLink::Target target{m_home->socketPath(), {}};
    if (ssh)
        target.ssh = SshTarget::parse(u"ssh://far.example"_s, &why);
    CoreLink link(target, windowHello(), waitMs, quick);
    QSignalSpy attached(&link, &CoreLink::attached);
    QSignalSpy lost(&link, &CoreLink::lost);
    link.attach();
    QVERIFY(attached.wait(waitMs));

    core.kill();
    QTRY_VERIFY_WITH_TIMEOUT(lost.size() >= 1, waitMs);
    QCOMPARE(link.state(), CoreLink::State::Waiting);

    core.start();
    QVERIFY2(core.isRunning(), qPrintable(core.log));
    QTRY_COMPARE_WITH_TIMEOUT(attached.size(), 2, waitMs);
    QCOMPARE(link.state(), CoreLink::State::Attached);
    QVERIFY(core.waitForLog(u"attached (quorrel test)"_s));
}

QTEST_GUILESS_MAIN(TestCoreAttach)
#include "tst_coreattach.moc"
