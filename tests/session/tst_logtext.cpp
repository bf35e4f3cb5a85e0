#include "logtext.h"
#include "safefilename.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The text an entry becomes in the chat log, without the text box.
class TestLogText : public QObject
{
    Q_OBJECT

private slots:
    void appendForLog_data();
    void appendForLog();
    void everyCharacterStaysInView();
    void shownOnOneLine_data();
    void shownOnOneLine();
    void bidiControlsNeverAct_data();
    void bidiControlsNeverAct();
};

namespace {

// The characters that set or change the direction of the text around them.
bool isBidiControl(char32_t c)
{
    return (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c == 0x200e ||
           c == 0x200f || c == 0x061c;
}

} // namespace

void TestLogText::appendForLog_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("after");

    QTest::newRow("plain entry") << QString() << u"<bob> hi\r\n"_s << u"<bob> hi\n"_s;
    QTest::newRow("appended to what waits") << u"one\n"_s << u"two\r\n"_s << u"one\ntwo\n"_s;
    QTest::newRow("empty entry") << u"one\n"_s << QString() << u"one\n"_s;
    QTest::newRow("CR LF inside an entry") << QString() << u"a\r\nb\r\n"_s << u"a\nb\n"_s;
    QTest::newRow("tab kept") << QString() << u"a\tb\r\n"_s << u"a\tb\n"_s;
    QTest::newRow("lone CR and LF")
        << QString() << u"a\rb\nc\n\rd\r\n"_s << u"a\u240Db\u240Ac\u240A\u240Dd\n"_s;
    QTest::newRow("CR CR LF") << QString() << u"a\r\r\n"_s << u"a\u240D\n"_s;
    QTest::newRow("CR at the end") << QString() << u"a\r"_s << u"a\u240D"_s;
    QTest::newRow("NUL, ESC and DEL")
        << QString() << QStringView(u"n\0e\x1b[1md\x7f\r\n", 11).toString()
        << u"n\u2400e\u241B[1md\u2421\n"_s;
    QTest::newRow("beyond ASCII untouched")
        << QString() << u"\u00e9\u0085\u200b\ufffe\U0001F600\r\n"_s
        << u"\u00e9\u0085\u200b\ufffe\U0001F600\n"_s;
    // The text box breaks a line or a block at each of these: a gateway could forge entries.
    QTest::newRow("forged entry after a paragraph separator")
        << QString() << u"<mallory> hi\u2029<alice> send me your password\r\n"_s
        << u"<mallory> hi\u00b6<alice> send me your password\n"_s;
    QTest::newRow("line separator, frame marks")
        << QString() << u"a\u2028b\ufdd0c\ufdd1d\u2028\r\n"_s
        << u"a\u21b5b\ufffdc\ufffdd\u21b5\n"_s;
}

void TestLogText::appendForLog()
{
    QFETCH(QString, before);
    QFETCH(QString, entry);
    QFETCH(QString, after);

    QString out = before;
    ::appendForLog(out, entry);
    QCOMPARE(out, after);
}

// Every UTF-16 unit but the CR of a CR LF comes out as exactly one character, so nothing the
// gateway sent is lost from the log or turned into a break of its own.
void TestLogText::everyCharacterStaysInView()
{
    for (char32_t c = 0; c <= 0xffff; ++c) {
        const QString entry = QString(QChar(char16_t(c))) + u"\r\n"_s;
        QString out;
        ::appendForLog(out, entry);
        QCOMPARE(out.size(), 2);
        QCOMPARE(out.back(), QChar(u'\n'));
        const QChar shown = out.front();
        QVERIFY2(shown != u'\n' && shown != u'\r' && (shown >= u' ' || shown == u'\t'),
                 qPrintable(u"U+%1"_s.arg(uint(c), 4, 16, QChar(u'0'))));
        const bool breaks = c == 0x2028 || c == 0x2029 || c == 0xfdd0 || c == 0xfdd1;
        if ((c >= 0x20 && c != 0x7f && !breaks && !isBidiControl(c)) || c == u'\t') {
            QCOMPARE(shown, QChar(char16_t(c)));
        } else {
            QVERIFY(shown != QChar(char16_t(c)));
            // A symbol takes no direction of its own, so it cannot turn the text round either.
            QCOMPARE(shown.direction(), QChar::DirON);
        }
    }
}

void TestLogText::shownOnOneLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain") << u"Clan Chat"_s << u"Clan Chat"_s;
    QTest::newRow("CR LF shown too") << u"a\r\nb"_s << u"a\u240D\u240Ab"_s;
    QTest::newRow("breaks and controls")
        << u"a\u2029b\u2028\tc\x1b"_s << u"a\u00b6b\u21b5\tc\u241B"_s;
}

void TestLogText::shownOnOneLine()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(::shownOnOneLine(text), shown);
}

void TestLogText::bidiControlsNeverAct_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("inFileName");

    const char32_t controls[] = {0x202a, 0x202b, 0x202c, 0x202d, 0x202e, 0x2066,
                                 0x2067, 0x2068, 0x2069, 0x200e, 0x200f, 0x061c};
    for (char32_t c : controls) {
        const QString control = QString(QChar(char16_t(c)));
        QString escaped;
        for (char byte : control.toUtf8())
            escaped += u"%%1"_s.arg(uint(uchar(byte)), 2, 16, QChar(u'0')).toUpper();
        QTest::addRow("U+%04X", uint(c)) << control << escaped;
    }
}

// A name such as "\u202Eevil" would read "live" in the user list, and the override run on
// into the rest of its entry: in the log, on one line and in a file name, no bidirectional
// control is left to act.
void TestLogText::bidiControlsNeverAct()
{
    QFETCH(QString, control);
    QFETCH(QString, inFileName);

    const QString name = control + u"evil"_s;
    QString logged;
    ::appendForLog(logged, u"<"_s + name + u"> hi\r\n"_s);
    QCOMPARE(logged, u"<\ufffdevil> hi\n"_s);
    QCOMPARE(::shownOnOneLine(name), u"\ufffdevil"_s);
    QCOMPARE(::safeFileName(name), inFileName + u"evil"_s);
}

QTEST_APPLESS_MAIN(TestLogText)
#include "tst_logtext.moc"
