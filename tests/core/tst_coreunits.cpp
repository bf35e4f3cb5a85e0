#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The core's systemd user units as an install puts them: under a prefix of the user's own
// (cmake --install --prefix ~/.local) in share/systemd/user, where systemd looks for them; in a
// package (prefix /usr) in /usr/lib/systemd/user. Each names the program where that install put
// it, and systemd reads them without a complaint.
class TestCoreUnits : public QObject
{
    Q_OBJECT

private slots:
    void installed_data();
    void installed();
};

namespace {

constexpr int waitMs = 60'000;

QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

void TestCoreUnits::installed_data()
{
    QTest::addColumn<bool>("package");
    QTest::newRow("under a prefix of the user's own") << false;
    QTest::newRow("a package's, under /usr") << true;
}

void TestCoreUnits::installed()
{
    QFETCH(bool, package);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // The package's files go under a staging folder, as cpack puts them.
    const QString prefix = package ? u"/usr"_s : root.filePath(u"home/.local"_s);
    const QString staged = package ? root.path() + prefix : prefix;
    QProcess install;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (package)
        env.insert(u"DESTDIR"_s, root.path());
    install.setProcessEnvironment(env);
    // The core's folder alone: its program and its units.
    install.start(QStringLiteral(CMAKE_COMMAND),
                  {u"-DCMAKE_INSTALL_PREFIX="_s + prefix, u"-P"_s,
                   QStringLiteral(CORE_BINARY_DIR) + u"/cmake_install.cmake"_s});
    QVERIFY(install.waitForFinished(waitMs));
    QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());

    const QString units = staged + (package ? u"/lib/systemd/user"_s : u"/share/systemd/user"_s);
    const QString program = prefix + u"/bin/quorrel-core"_s;
    QVERIFY(QFile::exists(staged + u"/bin/quorrel-core"_s));
    const QString plain = readFile(units + u"/quorrel-core.service"_s);
    const QString named = readFile(units + u"/quorrel-core@.service"_s);
    QVERIFY2(plain.contains(u"\nExecStart=%1\n"_s.arg(program)), qPrintable(plain));
    QVERIFY2(named.contains(u"\nExecStart=%1 --profile %i\n"_s.arg(program)), qPrintable(named));
    for (const QString &unit : {plain, named}) {
        QVERIFY(unit.contains(u"\nRestart=on-failure\n"_s));
        QVERIFY(unit.contains(u"\nWantedBy=default.target\n"_s));
    }
    QVERIFY(!QDir(staged + (package ? u"/share/systemd"_s : u"/lib/systemd"_s)).exists());

    if (package)
        return;
    // systemd reads them, the named one for a profile, and finds the program they name.
    QTemporaryDir runtime;
    QFile::copy(units + u"/quorrel-core@.service"_s,
                runtime.filePath(u"quorrel-core@work.service"_s));
    QProcess verify;
    QProcessEnvironment verifyEnv = QProcessEnvironment::systemEnvironment();
    verifyEnv.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    verify.setProcessEnvironment(verifyEnv);
    verify.start(u"systemd-analyze"_s,
                 {u"--user"_s, u"--man=no"_s, u"verify"_s, units + u"/quorrel-core.service"_s,
                  runtime.filePath(u"quorrel-core@work.service"_s)});
    QVERIFY2(verify.waitForFinished(waitMs), qPrintable(verify.errorString()));
    const QByteArray said = verify.readAllStandardError() + verify.readAllStandardOutput();
    QVERIFY2(verify.exitCode() == 0 && said.isEmpty(), said.constData());
}

QTEST_GUILESS_MAIN(TestCoreUnits)
#include "tst_coreunits.moc"
