#include "logtext.h"
#include "safefilename.h"

#include <QTest>

#include <unicode/uchar.h>

using namespace Qt::StringLiterals;

// The text an entry becomes in the chat log, without the text box.
class TestLogText : public QObject
{
    Q_OBJECT

private slots:
    void appendForLog_data();
    void appendForLog();
    void everyCharacterStaysInView();
    void hiddenCharactersShown_data();
    void hiddenCharactersShown();
    void defaultIgnorablesAsUnicodeHasThem();
    void namesWithHiddenCharacters_data();
    void namesWithHiddenCharacters();
    void shownOnOneLine_data();
    void shownOnOneLine();
    void bidiControlsNeverAct_data();
    void bidiControlsNeverAct();
};

namespace {

bool icuDefaultIgnorable(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

// The joiners and the variation selectors, which a message keeps.
bool keptInMessages(char32_t c)
{
    return c == 0x200c || c == 0x200d || u_hasBinaryProperty(UChar32(c), UCHAR_VARIATION_SELECTOR);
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
        << QString() << u"\u00e9\u0085\ufffe\U0001F600\u0301\r\n"_s
        << u"\u00e9\u0085\ufffe\U0001F600\u0301\n"_s;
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

// Every character there is, with a blank after it so that no mark stacks, comes out as exactly
// one (a CR LF as one line break), so nothing the gateway sent is lost from the log or turned
// into a break of its own: as it came, or, where the text box would break at it or hide it, a
// font would draw nothing for it or it would turn the text round, as a symbol.
void TestLogText::everyCharacterStaysInView()
{
    for (char32_t c = 0; c <= 0x10ffff; ++c) {
        if (c >= 0xd800 && c <= 0xdfff)
            continue;
        const QString character = QStringView(QChar::fromUcs4(c)).toString();
        const QString entry = u"<"_s + character + u"> "_s + character + u" \r\n"_s;
        const EntryInfo info{EntryKind::Talk, 1, character.size(), character.size() + 3,
                             character.size() + 1};
        QString out;
        const EntryInfo shown = ::appendForLog(out, entry, info);
        QCOMPARE(out.back(), QChar(u'\n'));
        const QString inName = out.mid(shown.nameFrom, shown.nameLength);
        const QString inMessage = out.mid(shown.messageFrom, shown.messageLength);
        QCOMPARE(out, u"<"_s + inName + u"> "_s + inMessage + u"\n"_s);
        QCOMPARE(inMessage.back(), QChar(u' '));
        const bool breaks = c == 0x2028 || c == 0x2029 || c == 0xfdd0 || c == 0xfdd1;
        const bool hidden = (c < 0x20 && c != u'\t') || c == 0x7f || icuDefaultIgnorable(c);
        for (const auto &[text, asIs] :
             {std::pair{inName, !breaks && !hidden},
              std::pair{inMessage.chopped(1), !breaks && (!hidden || keptInMessages(c))}}) {
            const QString where = u"U+%1 in %2"_s.arg(uint(c), 4, 16, QChar(u'0'))
                                      .arg(text == inName ? u"a name"_s : u"a message"_s);
            if (asIs) {
                QVERIFY2(text == character, qPrintable(where));
                continue;
            }
            QVERIFY2(text.size() == 1 && text != character, qPrintable(where));
            const QChar symbol = text.front();
            QVERIFY2(symbol.isPrint() && !symbol.isSpace(), qPrintable(where));
            // A symbol takes no direction of its own, so it cannot turn the text round either.
            QCOMPARE(symbol.direction(), QChar::DirON);
        }
    }
}

void TestLogText::hiddenCharactersShown_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("shownMessage");
    // With every mark kept, as in the log file; none: as shown.
    QTest::addColumn<QString>("keptName");
    QTest::addColumn<QString>("keptMessage");

    QTest::newRow("plain") << u"bob"_s << u"hi"_s << u"bob"_s << u"hi"_s << QString() << QString();
    QTest::newRow("a zero-width space passing for alice")
        << u"al\u200bice"_s << u"hi"_s << u"al\ufffdice"_s << u"hi"_s << QString() << QString();
    QTest::newRow("word joiner, byte order mark, soft hyphen")
        << u"a\u2060b\ufeffc\u00add"_s << u"a\u2060b\ufeffc\u00add"_s << u"a\ufffdb\ufffdc\ufffdd"_s
        << u"a\ufffdb\ufffdc\ufffdd"_s << QString() << QString();
    QTest::newRow("a Hangul filler for a blank name")
        << u"\u3164"_s << u"x"_s << u"\ufffd"_s << u"x"_s << QString() << QString();
    // Emoji and several scripts need the joiners and the selectors; a name does not.
    QTest::newRow("zero-width joiner")
        << u"a\u200db"_s << u"\U0001F468\u200d\U0001F469"_s << u"a\ufffdb"_s
        << u"\U0001F468\u200d\U0001F469"_s << QString() << QString();
    QTest::newRow("zero-width non-joiner")
        << u"x\u200cy"_s << u"\u0645\u200c\u0647"_s << u"x\ufffdy"_s << u"\u0645\u200c\u0647"_s
        << QString() << QString();
    QTest::newRow("variation selector")
        << u"\u2764\ufe0f"_s << u"\u2764\ufe0f"_s << u"\u2764\ufffd"_s << u"\u2764\ufe0f"_s
        << QString() << QString();
    // Two units shown as one symbol: what follows the name moves back by one.
    QTest::newRow("a variation selector beyond the first plane")
        << u"a\U000E0100"_s << u"\u845b\U000E0100"_s << u"a\ufffd"_s << u"\u845b\U000E0100"_s
        << QString() << QString();
    QTest::newRow("tags hiding a text")
        << u"bob\U000E0041"_s << u"hi\U000E0041\U000E0042"_s << u"bob\ufffd"_s
        << u"hi\ufffd\ufffd"_s << QString() << QString();
    QTest::newRow("at most three marks on a character")
        << u"b\u0301\u0302\u0303\u0304\u0305"_s << u"e\u0301\u0302\u0303\u0304\u0305x"_s
        << u"b\u0301\u0302\u0303"_s << u"e\u0301\u0302\u0303x"_s
        << u"b\u0301\u0302\u0303\u0304\u0305"_s << u"e\u0301\u0302\u0303\u0304\u0305x"_s;
    QTest::newRow("three marks on each of two characters")
        << u"e\u0301\u0301\u0301a\u0301\u0301\u0301"_s
        << u"e\u0301\u0301\u0301a\u0301\u0301\u0301"_s
        << u"e\u0301\u0301\u0301a\u0301\u0301\u0301"_s
        << u"e\u0301\u0301\u0301a\u0301\u0301\u0301"_s << QString() << QString();
    // A joiner carries nothing: marks after it still stack on the character before it.
    QTest::newRow("marks on past a joiner")
        << u"x"_s << u"e\u0301\u0301\u200d\u0301\u0301"_s << u"x"_s
        << u"e\u0301\u0301\u200d\u0301"_s << QString() << u"e\u0301\u0301\u200d\u0301\u0301"_s;
    QTest::newRow("marks on a symbol")
        << u"x"_s << u"\u200b\u0301\u0301\u0301\u0301"_s << u"x"_s << u"\ufffd\u0301\u0301\u0301"_s
        << QString() << u"\ufffd\u0301\u0301\u0301\u0301"_s;
}

// An entry's name shows every default-ignorable character as a symbol, its message all but
// the joiners and selectors; a character carries at most three combining marks in the log,
// and all of them in the log file. The name and the message are found where they are shown.
void TestLogText::hiddenCharactersShown()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, shownName);
    QFETCH(QString, shownMessage);
    QFETCH(QString, keptName);
    QFETCH(QString, keptMessage);

    const QString entry = u"<"_s + name + u"> "_s + message + u"\r\n"_s;
    const EntryInfo info{EntryKind::Talk, 1, name.size(), name.size() + 3, message.size()};
    QString out = u"before\n"_s;
    const EntryInfo shown = ::appendForLog(out, entry, info);
    QCOMPARE(out, u"before\n<"_s + shownName + u"> "_s + shownMessage + u"\n"_s);
    QCOMPARE(shown.kind, EntryKind::Talk);
    const QStringView appended = QStringView(out).sliced(7);
    QCOMPARE(shown.name(appended), shownName);
    QCOMPARE(shown.message(appended), shownMessage);

    QCOMPARE(::shownOnOneLine(name), shownName);
    QCOMPARE(::messageOnOneLine(message), shownMessage);

    if (keptName.isNull())
        keptName = shownName;
    if (keptMessage.isNull())
        keptMessage = shownMessage;
    QString kept;
    const EntryInfo keptInfo = ::appendForLog(kept, entry, info, Marks::Kept);
    QCOMPARE(kept, u"<"_s + keptName + u"> "_s + keptMessage + u"\n"_s);
    QCOMPARE(keptInfo.name(kept), keptName);
    QCOMPARE(keptInfo.message(kept), keptMessage);
}

// The log's table of the characters a font draws nothing for is Unicode's own.
void TestLogText::defaultIgnorablesAsUnicodeHasThem()
{
    for (char32_t c = 0; c <= 0x10ffff; ++c) {
        if (::isDefaultIgnorable(c) != icuDefaultIgnorable(c))
            QFAIL(qPrintable(u"U+%1"_s.arg(uint(c), 4, 16, QChar(u'0'))));
    }
}

void TestLogText::namesWithHiddenCharacters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hidden");

    QTest::newRow("plain") << u"alice"_s << false;
    QTest::newRow("beyond ASCII") << u"Zo\u00eb"_s << false;
    QTest::newRow("a combining mark") << u"Zoe\u0308"_s << false;
    QTest::newRow("an emoji") << u"\U0001F600"_s << false;
    QTest::newRow("a bell") << u"bo\u0007b"_s << true;
    QTest::newRow("a C1 control") << u"bo\u0085b"_s << true;
    QTest::newRow("a right-to-left override") << u"\u202eevil"_s << true;
    QTest::newRow("a zero-width space") << u"al\u200bice"_s << true;
    QTest::newRow("a zero-width joiner") << u"a\u200db"_s << true;
    QTest::newRow("a variation selector") << u"a\ufe0f"_s << true;
    QTest::newRow("a tag") << u"a\U000E0041"_s << true;
    QTest::newRow("a Hangul filler") << u"\u3164"_s << true;
    QTest::newRow("a line separator") << u"a\u2028b"_s << true;
}

// A control, a bidirectional control or an invisible format character in a name.
void TestLogText::namesWithHiddenCharacters()
{
    QFETCH(QString, name);
    QFETCH(bool, hidden);
    QCOMPARE(::holdsHiddenCharacter(name), hidden);
}

void TestLogText::shownOnOneLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain") << u"Clan Chat"_s << u"Clan Chat"_s;
    QTest::newRow("CR LF shown too") << u"a\r\nb"_s << u"a\u240D\u240Ab"_s;
    QTest::newRow("breaks and controls")
        << u"a\u2029b\u2028\tc\x1b"_s << u"a\u00b6b\u21b5\tc\u241B"_s;
    QTest::newRow("by the rules for names")
        << u"a\u200db\ufe0fc\u0301\u0301\u0301\u0301"_s << u"a\ufffdb\ufffdc\u0301\u0301\u0301"_s;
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
