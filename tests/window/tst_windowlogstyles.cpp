#include "feedarrival.h"
#include "log/chatlog.h"
#include "log/entrystate.h"
#include "log/logstyles.h"
#include "receivepath.h"
#include "testbot.h"

#include <QAbstractTextDocumentLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>

using namespace Qt::StringLiterals;

// Kinds and names at a glance: each entry through the window, from the gateway's line to the
// formats its block is shown with, the lines that name the user, and the plain log with
// View > Colours off.
class TestWindowLogStyles : public QObject
{
    Q_OBJECT

private slots:
    void kinds_data();
    void kinds();
    void mentions_data();
    void mentions();
    void coloursOffGivesPlainBlocks();
    void newPaletteNewStyles();
};

namespace {

using Formats = QList<QTextLayout::FormatRange>;

// What a block is shown with: laid out, if it was not yet, as painting would.
Formats shownFormats(const QPlainTextEdit *log, const QTextBlock &block)
{
    log->document()->documentLayout()->blockBoundingRect(block);
    return block.layout()->formats();
}

// The last entry of the log.
QTextBlock lastEntry(const QPlainTextEdit *log)
{
    return log->document()->lastBlock().previous();
}

bool holds(const Formats &formats, int start, int length, const QTextCharFormat &format)
{
    return std::any_of(formats.begin(), formats.end(), [&](const QTextLayout::FormatRange &r) {
        return r.start == start && r.length == length && r.format == format;
    });
}

// A line from the gateway, a line the user types ("typed ..."), or the gateway closing.
void arrive(ConnectedBot &f, const QByteArray &line)
{
    const QString before = f.bot.logText();
    if (line.startsWith("typed ")) {
        f.bot.txtSend()->setText(QString::fromUtf8(line.sliced(6)));
        f.bot.cmdSend_Click();
    } else if (line == "closed") {
        f.server.closeClient(f.client);
    } else {
        f.server.write(f.client, line + "\r\n");
    }
    QVERIFY(QTest::qWaitFor([&] { return f.bot.logText() != before; }));
}

} // namespace

void TestWindowLogStyles::kinds_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("own");

    const auto row = [](const char *what, const char *line, EntryKind kind,
                        const QString &name = {}, bool own = false) {
        QTest::newRow(what) << QByteArray(line) << int(kind) << name << own;
    };
    row("here", "1001 USER zoe 0010 [CHAT]", EntryKind::Presence, u"zoe"_s);
    row("joined", "1002 JOIN Zoe 0010 [CHAT]", EntryKind::Presence, u"Zoe"_s);
    row("left", "1003 LEAVE zoe 0010", EntryKind::Presence, u"zoe"_s);
    row("whisper received", "1004 WHISPER bob 0010 \"psst\"", EntryKind::WhisperFrom, u"bob"_s);
    row("whisper sent", "1010 WHISPERTO bob 0010 \"psst\"", EntryKind::WhisperTo, u"bob"_s);
    row("talk", "1005 TALK bob 0010 \"hello\"", EntryKind::Talk, u"bob"_s);
    row("talk of the user's name", "1005 TALK Me 0010 \"hello\"", EntryKind::Talk, u"Me"_s, true);
    row("emote", "1023 EMOTE bob 0010 \"waves\"", EntryKind::Emote, u"bob"_s);
    row("broadcast", "1006 BROADCAST \"restart soon\"", EntryKind::Broadcast);
    row("channel joined", "1007 CHANNEL \"Lobby\"", EntryKind::ChannelJoined);
    row("channel full", "1013 CHANNELFULL \"Big\"", EntryKind::ChannelRefused);
    row("channel missing", "1014 CHANNELDOESNOTEXIST \"Nope\"", EntryKind::ChannelRefused);
    row("channel restricted", "1015 CHANNELRESTRICTED \"Staff\"", EntryKind::ChannelRefused);
    row("info", "1016 INFO \"welcome\"", EntryKind::Info);
    row("info, the end of it", "1018 INFO \"that is all\"", EntryKind::Info);
    row("assigned name", "2010 NAME me2", EntryKind::Info);
    row("error", "1019 ERROR \"no such user\"", EntryKind::Error);
    row("error 3000", "3000 \"gone\"", EntryKind::Error);
    row("raw", "Welcome to the gateway", EntryKind::Raw);
    row("a line typed", "typed hello all", EntryKind::OwnLine, u"me"_s, true);
    row("the connection closed", "closed", EntryKind::Notice);
}

// Each entry's block keeps its kind and is shown in its kind's format, its name in the name's
// colour or the user's own; the text stays what the entry says.
void TestWindowLogStyles::kinds()
{
    QFETCH(QByteArray, line);
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(bool, own);

    ConnectedBot f;
    QVERIFY(f.connectAndLogIn(u"me"_s));
    QVERIFY(showActive(f.bot));
    arrive(f, line);
    const QTextBlock block = lastEntry(f.bot.txtChat());
    const std::optional<EntryState> state = EntryState::unpacked(block.userState());
    QVERIFY(state);
    QCOMPARE(int(state->kind), kind);

    const LogStyles &styles = f.bot.chatLog().styles();
    const Formats formats = shownFormats(f.bot.txtChat(), block);
    QVERIFY(!formats.isEmpty());
    QCOMPARE(formats[0].start, 0);
    QCOMPARE(formats[0].length, block.length() - 1);
    QCOMPARE(formats[0].format, styles.entryFormat(EntryKind(kind)));
    if (name.isEmpty()) {
        QCOMPARE(state->nameLength, 0);
        return;
    }
    QCOMPARE(block.text().mid(state->nameFrom, state->nameLength), name);
    QCOMPARE(state->ownName, own);
    QVERIFY(holds(formats, state->nameFrom, state->nameLength,
                  own ? styles.ownNameFormat() : styles.nameFormat(name)));
}

void TestWindowLogStyles::mentions_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("marked");

    QTest::newRow("talk naming me") << QByteArray("1005 TALK bob 0010 \"hi me!\"") << true;
    QTest::newRow("in another case") << QByteArray("1005 TALK bob 0010 \"ME, look\"") << true;
    QTest::newRow("inside words only")
        << QByteArray("1005 TALK bob 0010 \"meow, me_2 and some\"") << false;
    QTest::newRow("emote") << QByteArray("1023 EMOTE bob 0010 \"waves at me\"") << true;
    QTest::newRow("whisper received") << QByteArray("1004 WHISPER bob 0010 \"me?\"") << true;
    QTest::newRow("broadcast") << QByteArray("1006 BROADCAST \"me: the gateway restarts\"") << true;
    QTest::newRow("a whisper the user sent")
        << QByteArray("1010 WHISPERTO bob 0010 \"me here\"") << false;
    QTest::newRow("the user's own talk") << QByteArray("1005 TALK me 0010 \"me me me\"") << false;
    QTest::newRow("the user's own emote") << QByteArray("1023 EMOTE ME 0010 \"is me\"") << false;
    QTest::newRow("presence") << QByteArray("1001 USER me 0010 [CHAT]") << false;
    QTest::newRow("the gateway's own text") << QByteArray("1016 INFO \"hello me\"") << false;
    QTest::newRow("a line the user typed") << QByteArray("typed me again") << false;
}

// Other users' lines that name the user as a whole word have the mention background over the
// whole entry; the user's own lines and presence entries never do.
void TestWindowLogStyles::mentions()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, marked);

    ConnectedBot f;
    QVERIFY(f.connectAndLogIn(u"me"_s));
    QVERIFY(showActive(f.bot));
    arrive(f, line);
    const QTextBlock block = lastEntry(f.bot.txtChat());
    QCOMPARE(EntryState::unpacked(block.userState())->mention, marked);
    const QTextCharFormat &mention = f.bot.chatLog().styles().mentionFormat();
    QCOMPARE(holds(shownFormats(f.bot.txtChat(), block), 0, block.length() - 1, mention), marked);
}

// With colours off the log is shown as it was before it had any: no block holds a format.
// What it holds is the same either way, and the choice is remembered.
void TestWindowLogStyles::coloursOffGivesPlainBlocks()
{
    BotFixture f;
    QVERIFY(showActive(f.bot));
    QVERIFY(f.bot.mnuColours()->isChecked());
    const QString lines = u"1005 TALK bob 0010 \"see www.example.org\"\r\n"
                          u"1004 WHISPER zoe 0010 \"psst\"\r\nraw text\r\n"_s;
    f.bot.client().nameAssigned(u"bob"_s);
    feedArrival(f.bot.chatView(), lines.toUtf8());
    const QString text = f.bot.logText();
    const auto everyBlock = [&](auto check) {
        for (QTextBlock b = f.bot.txtChat()->document()->begin(); b.isValid(); b = b.next()) {
            if (!check(b))
                return false;
        }
        return true;
    };
    const auto styled = [&](const QTextBlock &b) {
        return b.length() == 1 || !shownFormats(f.bot.txtChat(), b).isEmpty();
    };
    const auto plain = [&](const QTextBlock &b) {
        return shownFormats(f.bot.txtChat(), b).isEmpty();
    };
    QVERIFY(everyBlock(styled));

    f.bot.mnuColours()->setChecked(false);
    QVERIFY(everyBlock(plain));
    QCOMPARE(f.bot.logText(), text);
    feedArrival(f.bot.chatView(), "1005 TALK zoe 0010 \"and now?\"\r\n");
    QVERIFY(everyBlock(plain));
    {
        TestBot again(&f.settings);
        QVERIFY(!again.mnuColours()->isChecked());
        feedArrival(again.chatView(), lines.toUtf8());
        QVERIFY(shownFormats(again.txtChat(), lastEntry(again.txtChat())).isEmpty());
    }

    f.bot.mnuColours()->setChecked(true);
    QVERIFY(everyBlock(styled));
    QCOMPARE(f.bot.logText(), text + u"<zoe> and now?\r\n"_s);
}

// The styles come from the log's palette: a new palette, a dark one, gives new styles, and the
// blocks are shown in them.
void TestWindowLogStyles::newPaletteNewStyles()
{
    BotFixture f;
    QVERIFY(showActive(f.bot));
    feedArrival(f.bot.chatView(), "1004 WHISPER zoe 0010 \"psst\"\r\n");
    const QColor light =
        f.bot.chatLog().styles().entryFormat(EntryKind::WhisperFrom).foreground().color();

    f.bot.txtChat()->setPalette(LogStyles::darkPalette());
    const LogStyles &styles = f.bot.chatLog().styles();
    QCOMPARE(styles.background(), LogStyles::darkPalette().color(QPalette::Base));
    const Formats formats = shownFormats(f.bot.txtChat(), lastEntry(f.bot.txtChat()));
    QCOMPARE(formats[0].format, styles.entryFormat(EntryKind::WhisperFrom));
    QVERIFY(formats[0].format.foreground().color() != light);
}

QUORREL_WINDOW_TEST_MAIN(TestWindowLogStyles)
#include "tst_windowlogstyles.moc"
