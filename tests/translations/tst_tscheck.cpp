/*
 * Tests the translation checker in two ways: in process, by handing small documents held in memory
 * to TsCheck::problems, and as the built program, by starting it on files and reading its exit
 * code and standard error. Qt Test fills the rows of a test from the function of the same name
 * ending in _data. The in-process rows fix the exact list of problems, wording included; the
 * program's rows fix the exit code and how its error output begins.
 */
#include "tscheck.h"

#include <QBuffer>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

// What keeps a translation from being finished, read from the .ts as lupdate writes it, and
// quorrel-tscheck, the build's step that fails on it.
class TestTsCheck : public QObject
{
    Q_OBJECT

private slots:
    void problems_data();
    void problems();
    void theProgramFailsOnAnUnfinishedMessage_data();
    void theProgramFailsOnAnUnfinishedMessage();
};

namespace {

// A .ts of one context holding messages.
QByteArray ts(const QByteArray &messages)
{
    // The expected problems about a message begin with this context's name, so a change here
    // breaks those rows. The messages are put in as they are, with nothing escaped.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
           "<TS version=\"2.1\" language=\"de\">\n<context>\n<name>frmBot</name>\n" +
           messages + "</context>\n</TS>\n";
}

// Both arguments are raw XML: an ampersand has to come as its entity, and the translation brings
// its own element so that a row can set its type.
QByteArray message(const QByteArray &source, const QByteArray &translation)
{
    return "<message><source>" + source + "</source>" + translation + "</message>\n";
}

} // namespace

void TestTsCheck::problems_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("a finished message")
        << ts(message("Connected as %1", "<translation>Verbunden als %1</translation>"))
        << QStringList();
    // Empty and marked unfinished at once, yet it gives one problem, not two.
    QTest::newRow("a new one, not translated yet")
        << ts(message("Not connected", "<translation type=\"unfinished\"></translation>"))
        << QStringList{u"frmBot: \"Not connected\": not translated"_s};
    QTest::newRow("one translated but still marked unfinished")
        << ts(message("Not connected",
                      "<translation type=\"unfinished\">Nicht verbunden</translation>"))
        << QStringList{u"frmBot: \"Not connected\": marked unfinished"_s};
    QTest::newRow("one that drops a %1")
        << ts(message("Connecting to %1", "<translation>Verbinde</translation>"))
        << QStringList{u"frmBot: \"Connecting to %1\": keeps other placeholders than its source"_s};
    // The file holds the ampersand as an entity, but the problem quotes the source as parsed. The
    // source has one access key and Datei none.
    QTest::newRow("one that loses its access key")
        << ts(message("&amp;File", "<translation>Datei</translation>"))
        << QStringList{u"frmBot: \"&File\": has another number of access keys (&) than its "
                       "source"_s};
    // Two ampersands in a row stand for a literal one in a Qt label, so source and translation
    // both count 0 access keys.
    QTest::newRow("a doubled ampersand is no access key")
        << ts(message("Save &amp;&amp;Quit", "<translation>Sichern und beenden</translation>"))
        << QStringList();
    // Forms are counted from 1, so the empty second one is form 2.
    QTest::newRow("a plural with a form left empty")
        << ts("<message numerus=\"yes\"><source>%n person(s)</source><translation>"
              "<numerusform>%n Person</numerusform><numerusform></numerusform>"
              "</translation></message>\n")
        << QStringList{u"frmBot: \"%n person(s)\": plural form 2 empty"_s};
    // The first form has no %n and still passes, unlike the message above that drops its %1.
    QTest::newRow("a plural's form may say its count in words")
        << ts("<message numerus=\"yes\"><source>The newest %n found</source><translation>"
              "<numerusform>Der neueste</numerusform><numerusform>Die neuesten %n"
              "</numerusform></translation></message>\n")
        << QStringList();
    QTest::newRow("a message gone from the sources is not checked")
        << ts(message("Gone", "<translation type=\"vanished\"></translation>")) << QStringList();
    QTest::newRow("not a translation")
        << QByteArray("<html><body/></html>") << QStringList{u"not a translation: no <TS> in it"_s};
    QTest::newRow("broken XML") << QByteArray("<TS><context>")
                                << QStringList{u"not a translation that can be read: Premature "
                                               "end of document. (line 1)"_s};
}

void TestTsCheck::problems()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);

    QBuffer buffer(&file);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QCOMPARE(TsCheck::problems(buffer), expected);
}

void TestTsCheck::theProgramFailsOnAnUnfinishedMessage_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("said");

    QTest::newRow("an unfinished message")
        << QStringLiteral(QUORREL_TS_FIXTURES "/unfinished_de.ts") << 1
        << QByteArray("unfinished_de.ts: frmBot: \"&Account…\": not translated\n");
    // What the build checks: Quorrel's own German, finished.
    QTest::newRow("the German translation")
        << QStringLiteral(QUORREL_TS_SOURCES "/quorrel_de.ts") << 0 << QByteArray();
    QTest::newRow("a file that is not there")
        << QStringLiteral(QUORREL_TS_FIXTURES "/missing_de.ts") << 1
        << QByteArray("missing_de.ts: No such file or directory\n");
}

void TestTsCheck::theProgramFailsOnAnUnfinishedMessage()
{
    QFETCH(QString, file);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, said);

    QProcess check;
    check.start(QStringLiteral(QUORREL_TSCHECK), {file});
    QVERIFY(check.waitForFinished(30000));
    // An exit code means something only after a normal exit, so a crash has to fail here first.
    QCOMPARE(check.exitStatus(), QProcess::NormalExit);
    QCOMPARE(check.exitCode(), exitCode);
    const QByteArray errors = check.readAllStandardError();
    // Just the beginning is compared, so further problems may follow the one expected.
    QCOMPARE(errors.left(said.size()), said);
    // With nothing expected, the compare above takes left(0) and would pass for any output; this
    // one then demands silence.
    QCOMPARE(errors.isEmpty(), said.isEmpty());
}

QTEST_GUILESS_MAIN(TestTsCheck)
#include "tst_tscheck.moc"
