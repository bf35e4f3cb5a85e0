#include "names/userlistpanel.h"

#include <QTest>

using namespace Qt::StringLiterals;

// What a whisper asked for from a name puts into the entry line, from what the line holds and
// whether it is a command that went out and stays there untouched.
class TestWhisperLine : public QObject
{
    Q_OBJECT

private slots:
    void whisperLine_data();
    void whisperLine();
};

void TestWhisperLine::whisperLine_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("entry");

    QTest::newRow("empty") << QString() << false << u"/w Bob "_s;
    QTest::newRow("a draft stays behind it") << u"see you"_s << false << u"/w Bob see you"_s;

    // A command that went out is replaced, whatever it was.
    QTest::newRow("/join kept") << u"/join Den"_s << true << u"/w Bob "_s;
    QTest::newRow("/me kept") << u"/me waves"_s << true << u"/w Bob "_s;
    QTest::newRow("whisper to another kept") << u"/w zoe secret"_s << true << u"/w Bob "_s;
    // A command being edited is the user's own text.
    QTest::newRow("/join being edited") << u"/join Den"_s << false << u"/w Bob /join Den"_s;
    QTest::newRow("/me being edited") << u"/me waves"_s << false << u"/w Bob /me waves"_s;

    // A whisper to another name gives way, with what was typed after it.
    QTest::newRow("/w") << u"/w zoe see you"_s << false << u"/w Bob see you"_s;
    QTest::newRow("/whisper") << u"/whisper zoe see you"_s << false << u"/w Bob see you"_s;
    QTest::newRow("/m") << u"/m zoe see you"_s << false << u"/w Bob see you"_s;
    QTest::newRow("/msg") << u"/msg zoe see you"_s << false << u"/w Bob see you"_s;
    QTest::newRow("any case") << u"/MSG zoe see you"_s << false << u"/w Bob see you"_s;
    QTest::newRow("spaces around the name") << u"/w   zoe   hi  "_s << false << u"/w Bob hi  "_s;
    QTest::newRow("a whisper without text") << u"/W zoe"_s << false << u"/w Bob "_s;
    QTest::newRow("a whisper without a name") << u"/w "_s << false << u"/w Bob "_s;
    QTest::newRow("the bare command") << u"/whisper"_s << false << u"/w Bob "_s;
    // Commands that only begin like one.
    QTest::newRow("/wave") << u"/wave hi"_s << false << u"/w Bob /wave hi"_s;
    QTest::newRow("/mute") << u"/mute zoe"_s << false << u"/w Bob /mute zoe"_s;
    QTest::newRow("not at the start") << u" /w zoe hi"_s << false << u"/w Bob  /w zoe hi"_s;
}

void TestWhisperLine::whisperLine()
{
    QFETCH(QString, typed);
    QFETCH(bool, kept);
    QFETCH(QString, entry);

    QCOMPARE(::whisperLine(u"Bob"_s, typed, kept), entry);
}

QTEST_APPLESS_MAIN(TestWhisperLine)
#include "tst_whisperline.moc"
