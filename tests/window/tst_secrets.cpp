#include "probes.h"
#include "testbot.h"

#include <QDirIterator>
#include <QLoggingCategory>
#include <QProcess>
#include <QSignalSpy>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

using namespace Qt::StringLiterals;

// The password goes to the gateway in the login and nowhere else: not into a settings file,
// not onto stdout or stderr (with every logging category of Qt switched on), not into the
// chat log, and not into what a crash prints.

namespace {

const QString secret = u"Quorrel-secret-5309"_s;
const QByteArray login = loginBytes("alice", "Quorrel-secret-5309");

// The forms in which the password could be written out.
QList<QByteArray> secretForms()
{
    const QByteArray utf8 = secret.toUtf8();
    QByteArray utf16le, utf16be;
    for (QChar c : secret) {
        utf16le += char(c.unicode() & 0xff) + QByteArray(1, char(c.unicode() >> 8));
        utf16be += QByteArray(1, char(c.unicode() >> 8)) + char(c.unicode() & 0xff);
    }
    return {utf8, utf16le, utf16be, utf8.toBase64(QByteArray::OmitTrailingEquals)};
}

bool holdsSecret(const QByteArray &bytes)
{
    for (const QByteArray &form : secretForms()) {
        if (bytes.contains(form))
            return true;
    }
    return false;
}

// What this process writes to stdout and stderr goes into a file while it lives.
class OutputCapture
{
public:
    explicit OutputCapture(const QString &fileName)
    {
        std::fflush(stdout);
        std::fflush(stderr);
        m_file =
            ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        m_out = ::dup(STDOUT_FILENO);
        m_err = ::dup(STDERR_FILENO);
        ::dup2(m_file, STDOUT_FILENO);
        ::dup2(m_file, STDERR_FILENO);
    }
    ~OutputCapture()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(m_out, STDOUT_FILENO);
        ::dup2(m_err, STDERR_FILENO);
        ::close(m_out);
        ::close(m_err);
        ::close(m_file);
    }
    OutputCapture(const OutputCapture &) = delete;
    OutputCapture &operator=(const OutputCapture &) = delete;

private:
    int m_file, m_out, m_err;
};

// The window of a child process that fails hard in the middle of an arrival, after the login
// went out, with the password held.
class FailingBot : public frmBot
{
public:
    using frmBot::frmBot;

protected:
    void showNameBox(const QString &) override
    {
        std::fputs("the window fails now\n", stderr);
        std::fflush(stderr);
        volatile int *nowhere = nullptr;
        *nowhere = 1;
    }
};

int runFailingChild(const QString &dir, quint16 port)
{
    QLoggingCategory::setFilterRules(u"*.debug=true"_s);
    AccountSettings settings(dir + u"/quorrel.ini"_s);
    const bool fetched = waitForKeychain(settings);
    settings.setAccountName(u"alice"_s);
    settings.setAccountPassword(secret);
    settings.setHost(u"127.0.0.1"_s);
    settings.setPort(port);
    if (!fetched || !waitForKeychain(settings)) {
        std::fputs("the keychain did not answer\n", stderr);
        return 2;
    }
    FailingBot bot(&settings);
    bot.mnuConnect_Click();
    return QCoreApplication::exec();
}

} // namespace

class TestSecrets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void passwordStaysOutOfFilesOutputAndLog();
    void passwordStaysOutOfACrashReport();

private:
    QTemporaryDir m_home;
};

void TestSecrets::initTestCase()
{
    QVERIFY(m_home.isValid());
    keepUserSettingsIn(m_home);
}

void TestSecrets::passwordStaysOutOfFilesOutputAndLog()
{
    const QString output = m_home.filePath(u"output.txt"_s);
    const QString ini = m_home.filePath(u"quorrel.ini"_s);
    QString log;
    QByteArray sent;
    {
        OutputCapture capture(output);
        QLoggingCategory::setFilterRules(u"*.debug=true"_s);
        std::fputs("output is captured\n", stderr);

        AccountSettings settings(ini);
        QVERIFY(waitForKeychain(settings));
        settings.setAccountName(u"alice"_s);
        settings.setAccountPassword(secret);
        QVERIFY(waitForKeychain(settings));
        QCOMPARE(settings.accountPassword(), secret);

        LoopbackServer gateway;
        gateway.onData = [&](int client) {
            if (gateway.received(client).contains(login)) {
                gateway.write(client, "2010 NAME alice\r\n1019 ERROR \"Login failed\"\r\n");
                gateway.closeClient(client);
            }
        };
        TestBot bot(&settings);
        pointAt(settings, gateway);
        QSignalSpy closes(&bot.socket(), &Winsock::Closed);
        bot.mnuConnect_Click();
        QVERIFY(closes.wait());
        // And once more, to a port that refuses, for an error entry.
        quint16 refusing;
        {
            LoopbackServer gone;
            refusing = gone.port();
        }
        settings.setPort(refusing);
        QSignalSpy errors(&bot.socket(), &Winsock::Error);
        bot.mnuConnect_Click(); // the caption still offers Disconnect
        bot.mnuConnect_Click();
        QVERIFY(errors.wait());

        log = bot.logText();
        sent = gateway.receivedFromAll();
        QLoggingCategory::setFilterRules(QString());
    }

    // The password did go out, in the login.
    QVERIFY(sent.contains(login));
    QCOMPARE(log, u"Assigned Name: alice\r\nLogin failed\r\nServer closed connection\r\n"
                  u"Connection refused\r\n"_s);

    const QByteArray written = fileBytes(output);
    QVERIFY(written.contains("output is captured"));
    QVERIFY2(!holdsSecret(written), written.constData());

    // The settings, and with a Secret Service of the test's own its keyring too, which must
    // hold the password only encrypted.
    QVERIFY(fileBytes(ini).contains("alice"));
    QStringList folders{m_home.path()};
    if (qEnvironmentVariableIsSet("QUORREL_TEST_KEYCHAIN"))
        folders << qEnvironmentVariable("XDG_DATA_HOME");
    int scanned = 0;
    for (const QString &folder : std::as_const(folders)) {
        QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            ++scanned;
            QVERIFY2(!holdsSecret(fileBytes(file)), qPrintable(file));
        }
    }
    QVERIFY(scanned >= folders.size() + 1);
}

void TestSecrets::passwordStaysOutOfACrashReport()
{
    LoopbackServer gateway;
    gateway.onData = [&](int client) {
        if (gateway.received(client).contains(login))
            gateway.write(client, "2010 NAME alice\r\n");
    };
    QTemporaryDir dir;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QUORREL_FAILING_CHILD_DIR"_s, dir.path());
    env.insert(u"QUORREL_FAILING_CHILD_PORT"_s, QString::number(gateway.port()));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // A core file would hold the whole memory, the password too; none is written here.
    child.setChildProcessModifier([] {
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
    });
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForStarted());
    QVERIFY(gateway.waitForReceived(0, login, 20000));
    QVERIFY(QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 60000));

    QVERIFY(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0);
    const QByteArray report = child.readAll();
    QVERIFY2(report.contains("the window fails now"), report.constData());
    QVERIFY2(!holdsSecret(report), report.constData());
}

// The test is its own failing child when asked to be. Unless the test runs with a Secret
// Service of its own, the session bus points nowhere, so the user's keychain is never reached.
int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QUORREL_TEST_KEYCHAIN"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quorrel-test-bus");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("QUORREL_FAILING_CHILD_PORT"))
        return runFailingChild(qEnvironmentVariable("QUORREL_FAILING_CHILD_DIR"),
                               quint16(qEnvironmentVariableIntValue("QUORREL_FAILING_CHILD_PORT")));
    TestSecrets test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_secrets.moc"
