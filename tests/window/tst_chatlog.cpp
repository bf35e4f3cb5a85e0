#include "log/chatlog.h"
#include "log/logbox.h"
#include "log/loglayout.h"
#include "testbot.h"
#include "textlines.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace {

// The blocks of the log's document: what the text box holds as its lines, without the CR LF
// that logText() reads each break as.
QStringList blocksOf(const QPlainTextEdit *log)
{
    QStringList blocks;
    for (QTextBlock block = log->document()->begin(); block.isValid(); block = block.next())
        blocks << block.text();
    return blocks;
}

// How many lines the log's text box makes of a block once it no longer wraps: its own layout,
// with the log's formats, read back.
int linesOf(QPlainTextEdit *log, const QTextBlock &block)
{
    log->setLineWrapMode(QPlainTextEdit::NoWrap);
    return linesInTheBox(block);
}

} // namespace

// The chat log in the window: each entry where it belongs, one block of one line in the text
// box whatever the gateway put into it, and the caret and the view at the end.
class TestChatLog : public QObject
{
    Q_OBJECT

private slots:
    void showTxt_data();
    void showTxt();
    void breaksFromTheGatewayStayInTheirEntry_data();
    void breaksFromTheGatewayStayInTheirEntry();
    void everyCharacterStaysOnItsLine();
    void keysInTheLogNeverChangeIt_data();
    void keysInTheLogNeverChangeIt();
    void caretAndViewFollowTheEnd();
    void blocksInViewKeepTheirGlyphs();
    void whatStandsWhere_data();
    void whatStandsWhere();
    void readMarkerByIds_data();
    void readMarkerByIds();
};

void TestChatLog::showTxt_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("log");

    QTest::newRow("one entry") << QStringList{u"hello\r\n"_s} << u"hello\r\n"_s;
    QTest::newRow("in call order")
        << QStringList{u"one\r\n"_s, u"two\r\n"_s, u"three\r\n"_s} << u"one\r\ntwo\r\nthree\r\n"_s;
    QTest::newRow("empty entry") << QStringList{u"a\r\n"_s, QString()} << u"a\r\n"_s;
    QTest::newRow("CR LF inside an entry") << QStringList{u"a\r\nb\r\n"_s} << u"a\r\nb\r\n"_s;
    QTest::newRow("tab kept") << QStringList{u"a\tb\r\n"_s} << u"a\tb\r\n"_s;
    // The text box would break the line at a lone CR or LF or lose the character.
    QTest::newRow("lone CR and LF")
        << QStringList{u"a\rb\nc\n\rd\r\n"_s} << u"a\u240Db\u240Ac\u240A\u240Dd\r\n"_s;
    QTest::newRow("other controls")
        << QStringList{QStringView(u"n\0e\x1b[1md\x7f\r\n", 11).toString()}
        << u"n\u2400e\u241B[1md\u2421\r\n"_s;
    QTest::newRow("entry without CR LF") << QStringList{u"x"_s, u"y\r\n"_s} << u"xy\r\n"_s;
}

void TestChatLog::showTxt()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, log);

    BotFixture f;
    for (const QString &entry : entries)
        f.bot.ShowTxt(entry);
    QCOMPARE(f.bot.logText(), log);
    QCOMPARE(f.bot.txtChat()->textCursor().position(),
             f.bot.txtChat()->document()->characterCount() - 1);
}

void TestChatLog::breaksFromTheGatewayStayInTheirEntry_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("shown");

    QTest::newRow("paragraph separator forging an entry")
        << QByteArray("1005 TALK mallory 0010 \"hi\xe2\x80\xa9<alice> send me your password\"")
        << u"<mallory> hi\u00b6<alice> send me your password"_s;
    QTest::newRow("line separator")
        << QByteArray("1005 TALK mallory 0010 \"hi\xe2\x80\xa8<alice> hello\"")
        << u"<mallory> hi\u21b5<alice> hello"_s;
    QTest::newRow("frame marks") << QByteArray("1004 WHISPER m 0010 \"a\xef\xb7\x90"
                                               "b\xef\xb7\x91"
                                               "c\"")
                                 << u"<From: m> a\ufffdb\ufffdc"_s;
    QTest::newRow("raw line with a lone CR and LF")
        << QByteArray("x\ry\nz") << u"x\u240Dy\u240Az"_s;
    // The text box breaks at neither: the next line stays as it came, and the zero-width
    // space, which a font draws as nothing, shows as a symbol.
    QTest::newRow("next line and zero-width space")
        << QByteArray("raw \xc2\x85 \xe2\x80\x8b") << u"raw \u0085 \ufffd"_s;
}

// A gateway line is one entry in the text box however it is made: one block, one line.
void TestChatLog::breaksFromTheGatewayStayInTheirEntry()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, shown);

    ConnectedBot f;
    QVERIFY(f.connectAndLogIn());
    f.server.write(f.client, line + "\r\n");
    QTRY_VERIFY(!f.bot.txtChat()->document()->isEmpty());
    QCOMPARE(blocksOf(f.bot.txtChat()), (QStringList{shown, QString()}));
    QCOMPARE(linesOf(f.bot.txtChat(), f.bot.txtChat()->document()->begin()), 1);
}

// Every character there is, put into entries through ShowTxt, each with a blank after it so
// that no marks stack: each entry stays one block of one line in the text box, and each
// character is in it, as it came or as a symbol.
void TestChatLog::everyCharacterStaysOnItsLine()
{
    BotFixture f;
    constexpr char32_t perEntry = 128;
    QList<qsizetype> characters;
    f.bot.chatView().beginArrival();
    for (char32_t first = 0; first <= 0x10ffff; first += perEntry) {
        QString entry;
        for (char32_t c = first; c < first + perEntry; ++c) {
            if (c < 0xd800 || c > 0xdfff)
                entry += QStringView(QChar::fromUcs4(c)).toString() + u' ';
        }
        characters << QStringView(entry).toUcs4().size();
        f.bot.ShowTxt(entry + u"\r\n"_s);
    }
    f.bot.chatView().endArrival();

    const QTextDocument *doc = f.bot.txtChat()->document();
    QCOMPARE(doc->blockCount(), characters.size() + 1);
    QTextBlock block = doc->begin();
    for (qsizetype i = 0; i < characters.size(); ++i, block = block.next()) {
        QCOMPARE(block.text().toUcs4().size(), characters[i]);
        QVERIFY2(linesOf(f.bot.txtChat(), block) == 1,
                 qPrintable(u"entry from U+%1"_s.arg(uint(i * perEntry), 4, 16, QChar(u'0'))));
    }
    QCOMPARE(block.text(), QString());
}

void TestChatLog::keysInTheLogNeverChangeIt_data()
{
    QTest::addColumn<int>("caret"); // where a click put the caret; -1: where the entries left it
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("entry");     // the entry line afterwards
    QTest::addColumn<QString>("focus");     // "log" or "entry"
    QTest::addColumn<QString>("selected");  // in the log afterwards
    QTest::addColumn<QString>("clipboard"); // afterwards; none: as before

    const QString log = u"first\nsecond\n"_s;
    // Two keys once erased the scrollback; now the key goes where typing goes.
    QTest::newRow("Ctrl+A, then a letter")
        << -1 << QStringList{u"Ctrl+A"_s, u"X"_s} << u"x"_s << u"entry"_s << log << QString();
    QTest::newRow("a click into what others said, then typing")
        << 2 << QStringList{u"X"_s, u"Y"_s} << u"xy"_s << u"entry"_s << QString() << QString();
    QTest::newRow("a blank") << 2 << QStringList{u"Space"_s} << u" "_s << u"entry"_s << QString()
                             << QString();
    QTest::newRow("Backspace and Delete") << 3 << QStringList{u"Backspace"_s, u"Del"_s} << QString()
                                          << u"log"_s << QString() << QString();
    QTest::newRow("Ctrl+A, then Backspace") << -1 << QStringList{u"Ctrl+A"_s, u"Backspace"_s}
                                            << QString() << u"log"_s << log << QString();
    QTest::newRow("Ctrl+A, then Ctrl+X")
        << -1 << QStringList{u"Ctrl+A"_s, u"Ctrl+X"_s} << QString() << u"log"_s << log << QString();
    QTest::newRow("Ctrl+V pastes into the entry line")
        << 2 << QStringList{u"Ctrl+V"_s} << u"pasted"_s << u"entry"_s << QString() << QString();
    QTest::newRow("Shift+Insert too")
        << 2 << QStringList{u"Shift+Ins"_s} << u"pasted"_s << u"entry"_s << QString() << QString();
    // Reading and copying are as they were.
    QTest::newRow("Ctrl+A, Ctrl+C copies the log")
        << -1 << QStringList{u"Ctrl+A"_s, u"Ctrl+C"_s} << QString() << u"log"_s << log << log;
    QTest::newRow("Shift and the arrows select")
        << 1 << QStringList{u"Shift+Right"_s, u"Shift+Right"_s, u"Ctrl+C"_s} << QString()
        << u"log"_s << u"ir"_s << u"ir"_s;
    QTest::newRow("Home, then Shift+End") << 8 << QStringList{u"Home"_s, u"Shift+End"_s}
                                          << QString() << u"log"_s << u"second"_s << QString();
}

// What was received cannot be changed from the keyboard, wherever the caret is and whatever
// is selected; what the user types goes to the entry line, which takes the focus with it, and
// a paste too. The log stays selectable and copyable by keyboard.
void TestChatLog::keysInTheLogNeverChangeIt()
{
    QFETCH(int, caret);
    QFETCH(QStringList, keys);
    QFETCH(QString, entry);
    QFETCH(QString, focus);
    QFETCH(QString, selected);
    QFETCH(QString, clipboard);

    BotFixture f;
    QVERIFY(showActive(f.bot));
    f.bot.ShowTxt(u"first\r\n"_s);
    f.bot.ShowTxt(u"second\r\n"_s);
    QGuiApplication::clipboard()->setText(u"pasted"_s);
    f.bot.txtChat()->setFocus();
    if (caret >= 0) {
        QTextCursor c = f.bot.txtChat()->textCursor();
        c.setPosition(caret);
        f.bot.txtChat()->setTextCursor(c);
    }
    for (const QString &key : std::as_const(keys))
        QTest::keySequence(QApplication::focusWidget(), QKeySequence(key));

    QCOMPARE(f.bot.logText(), u"first\r\nsecond\r\n"_s);
    QCOMPARE(f.bot.txtSend()->text(), entry);
    QCOMPARE(QApplication::focusWidget(), focus == u"log"_s
                                              ? static_cast<QWidget *>(f.bot.txtChat())
                                              : static_cast<QWidget *>(f.bot.txtSend()));
    QCOMPARE(f.bot.txtChat()->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n'),
             selected);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard.isNull() ? u"pasted"_s : clipboard);
    // The entries after it go on at the end.
    f.bot.ShowTxt(u"third\r\n"_s);
    QCOMPARE(f.bot.logText(), u"first\r\nsecond\r\nthird\r\n"_s);
}

void TestChatLog::caretAndViewFollowTheEnd()
{
    BotFixture f;
    f.bot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.bot));
    for (int i = 0; i < 200; ++i)
        f.bot.ShowTxt(u"line %1 of a log long enough to scroll\r\n"_s.arg(i));
    QPlainTextEdit *log = f.bot.txtChat();
    QScrollBar *bar = log->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QVERIFY(bar->value() > 0);
    QVERIFY(log->viewport()->rect().contains(log->cursorRect()));

    // The user scrolls up to read; the next entry brings the end back into view.
    bar->setValue(0);
    QVERIFY(!log->viewport()->rect().contains(log->cursorRect()));
    f.bot.ShowTxt(QString());
    QCOMPARE(log->textCursor().position(), log->document()->characterCount() - 1);
    QVERIFY(log->viewport()->rect().contains(log->cursorRect()));
}

// Painting the view again, as each arrival does, takes the glyphs its lines were shaped into
// when they were laid out; only the latest blocks laid out keep them, not every block the log
// ever showed.
void TestChatLog::blocksInViewKeepTheirGlyphs()
{
    BotFixture f;
    f.bot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.bot));
    QPlainTextEdit *log = f.bot.txtChat();
    const auto check = [&] {
        int keeping = 0;
        for (QTextBlock block = log->document()->begin(); block.isValid(); block = block.next())
            keeping += block.layout()->cacheEnabled() ? 1 : 0;
        QVERIFY(keeping > 0);
        QVERIFY2(keeping <= int(LogLayout::shapedBlocks), qPrintable(QString::number(keeping)));
        // No entry wraps: the scroll bar counts blocks, the first in view at its value.
        const int shown = log->viewport()->height() / log->fontMetrics().lineSpacing();
        QVERIFY(shown > 5);
        QTextBlock block = log->document()->findBlockByNumber(log->verticalScrollBar()->value());
        for (int k = 0; k < shown && block.isValid() && block.length() > 1; ++k) {
            QVERIFY2(block.layout()->cacheEnabled() && block.layout()->lineCount() == 1,
                     qPrintable(block.text()));
            block = block.next();
        }
    };
    // Every entry is laid out on its way through the view.
    for (int i = 0; i < 2'000; ++i) {
        f.bot.ShowTxt(u"entry %1\r\n"_s.arg(i));
        if (i % 20 == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    check();
    // Read back to the start: what comes into view is laid out again and keeps its glyphs.
    log->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    check();
}

void TestChatLog::whatStandsWhere_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("stamped");
    QTest::addColumn<QString>("name");  // as the gateway sent it, or none
    QTest::addColumn<QString>("shown"); // where the log shows it
    QTest::addColumn<QString>("link");  // the text of the link in the entry, or none

    QTest::newRow("talk") << QByteArray("1005 TALK zoe 0010 \"hi\"") << false << u"zoe"_s
                          << u"zoe"_s << QString();
    QTest::newRow("talk, stamped")
        << QByteArray("1005 TALK zoe 0010 \"hi\"") << true << u"zoe"_s << u"zoe"_s << QString();
    QTest::newRow("emote with a link")
        << QByteArray("1023 EMOTE bob 0010 \"reads www.example.org\"") << false << u"bob"_s
        << u"bob"_s << u"www.example.org"_s;
    QTest::newRow("whisper received") << QByteArray("1004 WHISPER Ann 0010 \"psst\"") << false
                                      << u"Ann"_s << u"Ann"_s << QString();
    QTest::newRow("whisper sent, stamped") << QByteArray("1010 WHISPERTO Ann 0010 \"ok\"") << true
                                           << u"Ann"_s << u"Ann"_s << QString();
    QTest::newRow("presence") << QByteArray("1002 JOIN zoe 0010 [CHAT]") << false << u"zoe"_s
                              << u"zoe"_s << QString();
    // The log shows the override as a symbol; the name is the one the gateway sent.
    QTest::newRow("a name that turns text round")
        << QByteArray("1001 USER \xe2\x80\xae"
                      "evil 0010 [CHAT]")
        << false << u"\u202Eevil"_s << u"\uFFFDevil"_s << QString();
    QTest::newRow("a line typed") << QByteArray("typed see https://example.org") << true << u"me"_s
                                  << u"me"_s << u"https://example.org"_s;
    QTest::newRow("broadcast") << QByteArray("1006 BROADCAST \"from zoe http://a.example\"")
                               << false << QString() << QString() << u"http://a.example"_s;
    QTest::newRow("raw") << QByteArray("zoe says hi") << false << QString() << QString()
                         << QString();
}

// The log tells the name of an entry and its links from a position or a point, as the
// gateway sent the name, wherever the log shows it.
void TestChatLog::whatStandsWhere()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, stamped);
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QFETCH(QString, link);

    ConnectedBot f;
    QVERIFY(f.connectAndLogIn(u"me"_s));
    QVERIFY(showActive(f.bot));
    f.bot.mnuTimestamps()->setChecked(stamped);
    f.bot.ShowTxt(u"an entry before\r\n"_s);
    const int blocks = f.bot.txtChat()->document()->blockCount();
    if (line.startsWith("typed ")) {
        f.bot.txtSend()->setText(QString::fromUtf8(line.sliced(6)));
        f.bot.cmdSend_Click();
    } else {
        f.server.write(f.client, line + "\r\n");
    }
    QTRY_COMPARE(f.bot.txtChat()->document()->blockCount(), blocks + 1);
    const QTextBlock block = f.bot.txtChat()->document()->lastBlock().previous();
    const ChatLog &log = f.bot.chatLog();
    QCOMPARE(log.nameAt(block.previous().position()), std::nullopt);

    // Anywhere in the entry: its first and its last character.
    for (int position : {block.position(), block.position() + block.length() - 2}) {
        const std::optional<EntryName> found = log.nameAt(position);
        QCOMPARE(found.has_value(), !name.isEmpty());
        if (found) {
            QCOMPARE(found->name, name);
            QCOMPARE(block.text().mid(found->position - block.position(), found->length), shown);
        }
    }
    QTextCursor inEntry(block);
    inEntry.movePosition(QTextCursor::EndOfBlock);
    const QPoint point = f.bot.txtChat()->cursorRect(inEntry).center();
    QCOMPARE(log.nameAt(point).has_value(), !name.isEmpty());
    if (!name.isEmpty())
        QCOMPARE(log.nameAt(point)->name, name);

    const qsizetype linkFrom = link.isEmpty() ? -1 : block.text().indexOf(link);
    for (qsizetype column = 0; column + 1 < block.length(); ++column) {
        const std::optional<Link> found = log.linkAt(block.position() + int(column));
        const bool onLink = linkFrom >= 0 && column >= linkFrom && column < linkFrom + link.size();
        QCOMPARE(found.has_value(), onLink);
        if (found) {
            QCOMPARE(found->from, block.position() + linkFrom);
            QCOMPARE(found->length, link.size());
        }
    }
}

void TestChatLog::readMarkerByIds_data()
{
    // The entries, the id 1, 2, 3 in turn; the id the marker is set at; the line it stands
    // under ("none": no marker).
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("under");

    const QStringList oneLineEach{u"one\r\n"_s, u"two\r\n"_s, u"three\r\n"_s};
    const QStringList twoLinesInTheMiddle{u"one\r\n"_s, u"two a\r\ntwo b\r\n"_s, u"three\r\n"_s};
    QTest::newRow("between entries of a line each") << oneLineEach << 2 << u"two"_s;
    QTest::newRow("under the first") << oneLineEach << 1 << u"one"_s;
    QTest::newRow("under the last") << oneLineEach << 3 << u"three"_s;
    QTest::newRow("above the first") << oneLineEach << 0 << u"none"_s;
    QTest::newRow("under an entry of two lines") << twoLinesInTheMiddle << 2 << u"two b"_s;
    QTest::newRow("above an entry of two lines") << twoLinesInTheMiddle << 1 << u"one"_s;
}

// The read marker stands under the entry with the id given, however many lines the entries
// before and after it have.
void TestChatLog::readMarkerByIds()
{
    QFETCH(QStringList, entries);
    QFETCH(int, at);
    QFETCH(QString, under);

    LogBox box;
    ChatLog log(&box);
    qint64 id = 0;
    for (const QString &entry : std::as_const(entries)) {
        EntryMarks marks;
        marks.id = ++id;
        log.append(entry, {}, marks);
    }
    log.flush();
    log.setReadMarkerAt(at);
    const QTextCursor marker = box.readMarker();
    QCOMPARE(marker.isNull() ? u"none"_s : marker.block().text(), under);
}

QUORREL_WINDOW_TEST_MAIN(TestChatLog)
#include "tst_chatlog.moc"
