/*
 * Runs SshTarget::parse() over two tables of URLs. Rows it must accept are checked twice, as the
 * argument list for ssh and as the URL written back by toString(); rows it must refuse are checked
 * by a fragment of the reason it reports. No ssh process is started, so the results depend on
 * parsing alone.
 */
#include "sshtarget.h"

#include <QTest>

using namespace Qt::StringLiterals;

// What a core's URL gives ssh, argument by argument, and what is refused before ssh runs:
// anything ssh would read as an option, and a profile the remote shell could read as more
// than a name.
class TestSshTarget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its table by the _data suffix and runs the slot once for each row,
    // so the two must be renamed together.
    void arguments_data();
    void arguments();
    void refused_data();
    void refused();
};

void TestSshTarget::arguments_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("shown");

    // The words between host and profile, the same in each row. Options come before "--", which
    // ends them for ssh, and the profile comes last.
    const QStringList tail{u"quorrel-core"_s, u"--attach"_s};
    QTest::newRow("a host alone: the default profile")
        << u"ssh://pi.home"_s
        << QStringList{u"-T"_s, u"--"_s, u"pi.home"_s} + tail + QStringList{u"default"_s}
        << u"ssh://pi.home/default"_s;
    QTest::newRow("a user, a port and a profile")
        << u"ssh://zoe@pi.home:2222/work"_s
        << QStringList{u"-T"_s, u"-p"_s, u"2222"_s, u"-l"_s, u"zoe"_s, u"--"_s, u"pi.home"_s} +
               tail + QStringList{u"work"_s}
        << u"ssh://zoe@pi.home:2222/work"_s;
    // An empty profile counts as none: both forms give "default", and toString() writes it out.
    QTest::newRow("an empty profile after the slash")
        << u"ssh://pi.home/"_s
        << QStringList{u"-T"_s, u"--"_s, u"pi.home"_s} + tail + QStringList{u"default"_s}
        << u"ssh://pi.home/default"_s;
    // The brackets keep the address's own colons apart from the port's. They are dropped for ssh
    // but stay in the shown URL, and port 22 is passed on although it is ssh's default.
    QTest::newRow("an address in brackets, with a port")
        << u"ssh://[2001:db8::1]:22/a.b_c-d"_s
        << QStringList{u"-T"_s, u"-p"_s, u"22"_s, u"--"_s, u"2001:db8::1"_s} + tail +
               QStringList{u"a.b_c-d"_s}
        << u"ssh://[2001:db8::1]:22/a.b_c-d"_s;
    QTest::newRow("a host alias of ssh's configuration")
        << u"ssh://my_box"_s
        << QStringList{u"-T"_s, u"--"_s, u"my_box"_s} + tail + QStringList{u"default"_s}
        << u"ssh://my_box/default"_s;
    QTest::newRow("the last @ ends the user")
        << u"ssh://zoe@pi"_s
        << QStringList{u"-T"_s, u"-l"_s, u"zoe"_s, u"--"_s, u"pi"_s} + tail +
               QStringList{u"default"_s}
        << u"ssh://zoe@pi/default"_s;
}

void TestSshTarget::arguments()
{
    QFETCH(QString, url);
    QFETCH(QStringList, arguments);
    QFETCH(QString, shown);
    QString why;
    const std::optional<SshTarget> target = SshTarget::parse(url, &why);
    // A failed check returns from the slot here, so target is dereferenced below only when it
    // holds a value.
    QVERIFY2(target, qPrintable(why));
    QCOMPARE(target->arguments(), arguments);
    QCOMPARE(target->toString(), shown);
}

void TestSshTarget::refused_data()
{
    QTest::addColumn<QString>("url");
    // Only a part of the expected message, matched with contains().
    QTest::addColumn<QString>("why");

    QTest::newRow("another scheme") << u"http://pi"_s << u"ssh://[USER@]HOST"_s;
    QTest::newRow("no host") << u"ssh://"_s << u"needs a host"_s;
    QTest::newRow("a user but no host") << u"ssh://zoe@/work"_s << u"needs a host"_s;
    QTest::newRow("a host that is an option of ssh")
        << u"ssh://-oProxyCommand=touch%20x"_s << u"host of a core's URL may not begin with '-'"_s;
    QTest::newRow("a host after a user that is an option")
        << u"ssh://zoe@-oProxyCommand=x"_s << u"host of a core's URL may not begin with '-'"_s;
    QTest::newRow("a user that is an option")
        << u"ssh://-oProxyCommand=x@pi"_s << u"user name of a core's URL may not begin with '-'"_s;
    QTest::newRow("a user with a password") << u"ssh://zoe:pw@pi"_s << u"user name"_s;
    // Characters a host can't have are reported with the same words as a missing host.
    QTest::newRow("a host with a space") << u"ssh://pi home"_s << u"needs a host"_s;
    QTest::newRow("a host with a shell's character") << u"ssh://pi;ls"_s << u"needs a host"_s;
    // Both ends of the range: 0 is one below the lowest port, 65536 one above the highest.
    QTest::newRow("port 0") << u"ssh://pi:0"_s << u"port"_s;
    QTest::newRow("a port past 65535") << u"ssh://pi:65536"_s << u"port"_s;
    QTest::newRow("a port with a sign") << u"ssh://pi:+22"_s << u"port"_s;
    // After a colon a port must follow; it does not fall back to the default.
    QTest::newRow("an empty port") << u"ssh://pi:/work"_s << u"port"_s;
    QTest::newRow("an address without its closing bracket") << u"ssh://[::1/work"_s << u"']'"_s;
    QTest::newRow("something after the brackets") << u"ssh://[::1]x"_s << u"not a port"_s;
    QTest::newRow("a profile the shell reads as two commands")
        << u"ssh://pi/work;rm -rf ~"_s << u"profile"_s;
    QTest::newRow("a profile with a substitution") << u"ssh://pi/$(id)"_s << u"profile"_s;
    QTest::newRow("a profile with a space") << u"ssh://pi/my work"_s << u"profile"_s;
    // The place of the hyphen decides: "a.b_c-d" is accepted above.
    QTest::newRow("a profile that is an option") << u"ssh://pi/--help"_s << u"profile"_s;
    QTest::newRow("a profile past ASCII") << u"ssh://pi/Zoë"_s << u"profile"_s;
    QTest::newRow("a path for a profile") << u"ssh://pi/a/b"_s << u"profile"_s;
}

void TestSshTarget::refused()
{
    QFETCH(QString, url);
    QFETCH(QString, why);
    QString said;
    QVERIFY(!SshTarget::parse(url, &said));
    QVERIFY2(said.contains(why), qPrintable(said));
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSshTarget)
#include "tst_sshtarget.moc"
