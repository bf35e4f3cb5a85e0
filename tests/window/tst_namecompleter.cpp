#include "entry/namecompleter.h"
#include "userlistmodel.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Direction = NameCompleter::Direction;

// Tab in the entry line: which names, in which order, what follows a name, and when there is
// nothing to complete.
class TestNameCompleter : public QObject
{
    Q_OBJECT

private slots:
    void order_data();
    void order();
    void suffix_data();
    void suffix();
    void nothingToComplete_data();
    void nothingToComplete();
    void otherInputStartsAfresh();
    void usersComeAndGoWhileCycling();
};

namespace {

struct Channel
{
    explicit Channel(const QStringList &users)
    {
        for (const QString &name : users)
            model.add(name, u"[CHAT]"_s);
        completer.setRecentSource([this](qsizetype most) { return latest(most); });
    }
    // Who spoke or whispered among the last lines, the latest first, each once: what the window
    // reads from its log.
    QStringList latest(qsizetype most) const
    {
        QStringList names;
        for (qsizetype k = spoken.size() - 1;
             k >= 0 && k >= spoken.size() - NameCompleter::recentLines && names.size() < most;
             --k) {
            if (!names.contains(spoken[k]))
                names << spoken[k];
        }
        return names;
    }
    UserListModel model;
    QStringList spoken;
    NameCompleter completer{&model};
};

// "spoke NAME", "whispered NAME" or "tab WORD" (one completion of the word, then another key),
// in the order they happened.
void apply(Channel &channel, const QStringList &events)
{
    for (const QString &event : events) {
        const QString name = event.section(u' ', 1);
        if (event.startsWith(u"spoke "_s)) {
            channel.spoken << name;
        } else if (event.startsWith(u"tab "_s)) {
            channel.completer.complete(name, int(name.size()));
            channel.completer.accept();
        } else {
            channel.completer.whispered(name);
            channel.spoken << name;
        }
    }
}

// The names the Tabs show one after another, from the text with the caret at its end.
QStringList tabs(NameCompleter &completer, const QString &text, int count, Direction direction)
{
    QStringList names;
    QString shown = text;
    int caret = int(text.size());
    for (int i = 0; i < count; ++i) {
        const std::optional<NameCompleter::Completion> c =
            completer.complete(shown, caret, direction);
        if (!c)
            break;
        names << c->text.mid(c->from, c->caret - c->from).chopped(c->from == 0 ? 2 : 1);
        shown = c->text;
        caret = c->caret;
    }
    return names;
}

} // namespace

void TestNameCompleter::order_data()
{
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("order"); // one round of Tabs

    const QStringList users{u"zoe"_s, u"Bob"_s, u"bea"_s, u"Ben"_s, u"carl"_s, u"BILL"_s};
    QTest::newRow("no one spoke: without regard to case")
        << users << QStringList{} << u"b"_s << QStringList{u"bea"_s, u"Ben"_s, u"BILL"_s, u"Bob"_s};
    QTest::newRow("the latest to speak first")
        << users << QStringList{u"spoke Bob"_s, u"spoke carl"_s, u"spoke bea"_s} << u"b"_s
        << QStringList{u"bea"_s, u"Bob"_s, u"Ben"_s, u"BILL"_s};
    QTest::newRow("speaking again comes first again")
        << users << QStringList{u"spoke Bob"_s, u"spoke bea"_s, u"spoke Bob"_s} << u"b"_s
        << QStringList{u"Bob"_s, u"bea"_s, u"Ben"_s, u"BILL"_s};
    QTest::newRow("a whisper counts as speaking")
        << users << QStringList{u"spoke Bob"_s, u"whispered BILL"_s} << u"b"_s
        << QStringList{u"BILL"_s, u"Bob"_s, u"bea"_s, u"Ben"_s};
    QTest::newRow("whispered with, not in the channel")
        << users << QStringList{u"whispered bruno"_s, u"spoke Ben"_s} << u"b"_s
        << QStringList{u"Ben"_s, u"bruno"_s, u"bea"_s, u"BILL"_s, u"Bob"_s};
    // Who spoke before the latest speakers is among the rest, in its place.
    QStringList longAgo{u"whispered bruno"_s, u"spoke Bob"_s};
    for (int i = 0; i < NameCompleter::recentNames; ++i)
        longAgo << u"spoke x%1"_s.arg(i);
    QTest::newRow("spoke long ago, in its place among the rest")
        << users << longAgo + QStringList{u"spoke Ben"_s} << u"b"_s
        << QStringList{u"Ben"_s, u"bea"_s, u"BILL"_s, u"Bob"_s, u"bruno"_s};
    // Whispered with long ago: among the rest in their places, the names beside the word's
    // left out.
    QStringList whisperedLongAgo{u"whispered cyd"_s, u"whispered bz"_s, u"whispered aaron"_s,
                                 u"whispered bruno"_s};
    for (int i = 0; i < NameCompleter::recentNames; ++i)
        whisperedLongAgo << u"spoke x%1"_s.arg(i);
    QTest::newRow("whispered with long ago, among the rest")
        << users << whisperedLongAgo + QStringList{u"spoke Ben"_s} << u"b"_s
        << QStringList{u"Ben"_s, u"bea"_s, u"BILL"_s, u"Bob"_s, u"bruno"_s, u"bz"_s};
    // Many whispered with, in no order, some twice, one of them in the channel, and a
    // completion among them: each once, in its place.
    QStringList many;
    QStringList manyInOrder{u"Ben"_s, u"bea"_s, u"BILL"_s, u"Bob"_s};
    for (int i = 0; i < 1'000; ++i) {
        many << u"whispered bq%1"_s.arg(i * 389 % 1'000, 4, 10, QChar(u'0'));
        if (i % 10 == 0)
            many << u"whispered bq%1"_s.arg(i / 10, 4, 10, QChar(u'0'));
        if (i == 500)
            many << u"tab b"_s << u"whispered BILL"_s;
        manyInOrder << u"bq%1"_s.arg(i, 4, 10, QChar(u'0'));
    }
    for (int i = 0; i < NameCompleter::recentNames; ++i)
        many << u"spoke x%1"_s.arg(i);
    QTest::newRow("many whispered with")
        << users << many + QStringList{u"spoke Ben"_s} << u"b"_s << manyInOrder;
    // Many more lines than the recent names come from: the latest speakers still first.
    QStringList busy;
    for (int i = 0; i < 10 * NameCompleter::recentNames; ++i)
        busy << u"spoke x%1"_s.arg(i % 3);
    QTest::newRow("the latest of a busy channel")
        << users << busy + QStringList{u"spoke Bob"_s, u"spoke x1"_s, u"spoke bea"_s} << u"b"_s
        << QStringList{u"bea"_s, u"Bob"_s, u"Ben"_s, u"BILL"_s};
    QTest::newRow("a speaker no longer in the channel")
        << users << QStringList{u"spoke bert"_s, u"spoke Ben"_s} << u"b"_s
        << QStringList{u"Ben"_s, u"bea"_s, u"BILL"_s, u"Bob"_s};
    QTest::newRow("the word in any case")
        << users << QStringList{u"spoke Ben"_s} << u"bE"_s << QStringList{u"Ben"_s, u"bea"_s};
    QTest::newRow("the start of the name only")
        << users << QStringList{} << u"il"_s << QStringList{};
    QTest::newRow("the whole name") << users << QStringList{} << u"ZOE"_s << QStringList{u"zoe"_s};
    QTest::newRow("two users whose names differ in case")
        << QStringList{u"bob"_s, u"Bob"_s, u"BOBBY"_s} << QStringList{u"spoke bob"_s} << u"BO"_s
        << QStringList{u"bob"_s, u"Bob"_s, u"BOBBY"_s};
    QTest::newRow("letters beyond ASCII")
        << QStringList{u"Ölaf"_s, u"Olaf"_s, u"ölmo"_s} << QStringList{} << u"öL"_s
        << QStringList{u"Ölaf"_s, u"ölmo"_s};
    // Put into the entry line, a bell, an override or an invisible character would go out to
    // the gateway as it stands: such a name is never offered, from the channel, a whisper or
    // the names that spoke last.
    const QStringList hiding{u"bo\u0007b"_s, u"bo\u202eb"_s, u"bo\u200bb"_s, u"bo\u00adb"_s};
    QTest::newRow("names that hide something")
        << QStringList{u"bob"_s} + hiding
        << QStringList{u"spoke bo\u0007b"_s,     u"whispered bo\u200db"_s, u"spoke bo\u200bb"_s,
                       u"whispered bo\ufeffx"_s, u"spoke bob"_s,           u"spoke bo\u202eb"_s}
        << u"bo"_s << QStringList{u"bob"_s};
    QTest::newRow("only names that hide something")
        << hiding << QStringList{u"spoke bo\u0007b"_s, u"whispered bo\u2060x"_s} << u"bo"_s
        << QStringList{};
}

// Tab after Tab goes through the names and round to the first again; Shift+Tab goes the other
// way, from the last, and round to the last again.
void TestNameCompleter::order()
{
    QFETCH(QStringList, users);
    QFETCH(QStringList, events);
    QFETCH(QString, word);
    QFETCH(QStringList, order);

    Channel channel(users);
    apply(channel, events);
    const QString text = u"hi "_s + word;
    QStringList forward = order;
    if (!order.isEmpty())
        forward << order.constFirst() << order.value(1, order.constFirst());
    QCOMPARE(tabs(channel.completer, text, int(forward.size()), Direction::Forward), forward);

    channel.completer.accept();
    QStringList backward = order;
    std::reverse(backward.begin(), backward.end());
    if (!order.isEmpty())
        backward << backward.constFirst();
    QCOMPARE(tabs(channel.completer, text, int(backward.size()), Direction::Backward), backward);
}

void TestNameCompleter::suffix_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("completed");
    QTest::addColumn<int>("caretAfter");

    QTest::newRow("the start of the line") << u"zo"_s << 2 << u"zoe: "_s << 5;
    QTest::newRow("after a word") << u"hi zo"_s << 5 << u"hi zoe "_s << 7;
    QTest::newRow("after a whisper command") << u"/w zo"_s << 5 << u"/w zoe "_s << 7;
    QTest::newRow("after two spaces") << u"hi  zo"_s << 6 << u"hi  zoe "_s << 8;
    QTest::newRow("the text after the caret stays")
        << u"zo, see you"_s << 2 << u"zoe: , see you"_s << 5;
    QTest::newRow("a space after the caret is the one after the name")
        << u"hi zo and you"_s << 5 << u"hi zoe and you"_s << 7;
    QTest::newRow("at the start, before a space") << u"zo and you"_s << 2 << u"zoe: and you"_s << 5;
    QTest::newRow("only what is before the caret") << u"hi zoxx"_s << 5 << u"hi zoe xx"_s << 7;
}

void TestNameCompleter::suffix()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, completed);
    QFETCH(int, caretAfter);

    Channel channel({u"zoe"_s, u"max"_s});
    const std::optional<NameCompleter::Completion> c = channel.completer.complete(text, caret);
    QVERIFY(c);
    QCOMPARE(c->text, completed);
    QCOMPARE(c->caret, caretAfter);
    // What was replaced, and by what, makes the same text.
    QCOMPARE(text.left(c->from) + c->text.mid(c->from, c->caret - c->from) + text.mid(c->to),
             completed);
}

void TestNameCompleter::nothingToComplete_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");

    QTest::newRow("empty line") << QString() << 0;
    QTest::newRow("after a space") << u"hi "_s << 3;
    QTest::newRow("after a whisper command") << u"/w "_s << 3;
    QTest::newRow("after a completed name") << u"zoe: "_s << 5;
    QTest::newRow("the caret at the start") << u"zo"_s << 0;
    QTest::newRow("no name begins so") << u"hi xy"_s << 5;
    QTest::newRow("a name in the middle of the word") << u"oe"_s << 2;
    QTest::newRow("a command word") << u"/w"_s << 2;
}

void TestNameCompleter::nothingToComplete()
{
    QFETCH(QString, text);
    QFETCH(int, caret);

    Channel channel({u"zoe"_s, u"max"_s});
    channel.spoken << u"zoe"_s;
    QCOMPARE(channel.completer.complete(text, caret, Direction::Forward), std::nullopt);
    QCOMPARE(channel.completer.complete(text, caret, Direction::Backward), std::nullopt);
    QVERIFY(!channel.completer.cycling());
}

// A Tab after anything else, or after the text changed, completes the word then before the
// caret; the name shown stays.
void TestNameCompleter::otherInputStartsAfresh()
{
    Channel channel({u"amy"_s, u"anna"_s, u"max"_s, u"mia"_s});
    NameCompleter &completer = channel.completer;
    std::optional<NameCompleter::Completion> c = completer.complete(u"a"_s, 1);
    QCOMPARE(c->text, u"amy: "_s);

    completer.accept();
    QCOMPARE(completer.complete(c->text, c->caret), std::nullopt);

    c = completer.complete(u"amy: m"_s, 6);
    QCOMPARE(c->text, u"amy: max "_s);
    // Typed at the end without accept(): the text is not what was shown.
    QCOMPARE(completer.complete(c->text + u"x"_s, c->caret + 1), std::nullopt);
    c = completer.complete(u"amy: max m"_s, 10);
    QCOMPARE(c->text, u"amy: max max "_s);
    // The caret moved back into the first name: its word is "a".
    c = completer.complete(c->text, 1);
    QCOMPARE(c->text, u"amy: my: max max "_s);
}

// The name after the one shown is found afresh at each Tab: who joined in the meantime is in
// its place, who left is not; with no one left, the name shown stays.
void TestNameCompleter::usersComeAndGoWhileCycling()
{
    Channel channel({u"bea"_s, u"Ben"_s, u"Bob"_s, u"carl"_s});
    NameCompleter &completer = channel.completer;
    std::optional<NameCompleter::Completion> c = completer.complete(u"b"_s, 1);
    QCOMPARE(c->text, u"bea: "_s);
    channel.model.remove(u"Ben"_s);
    channel.model.add(u"Bill"_s, u"[CHAT]"_s);
    c = completer.complete(c->text, c->caret);
    QCOMPARE(c->text, u"Bill: "_s);
    c = completer.complete(c->text, c->caret, Direction::Backward);
    QCOMPARE(c->text, u"bea: "_s);

    for (const QString &name : {u"bea"_s, u"Bill"_s, u"Bob"_s})
        channel.model.remove(name);
    c = completer.complete(c->text, c->caret);
    QCOMPARE(c->text, u"bea: "_s);
    QCOMPARE(c->caret, 5);
}

QTEST_APPLESS_MAIN(TestNameCompleter)
#include "tst_namecompleter.moc"
