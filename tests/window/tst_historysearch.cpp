#include "history/historycontext.h"
#include "history/historyresults.h"
#include "history/historysearchwindow.h"
#include "history/historystore.h"
#include "history/searchquery.h"
#include "testbot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTreeView>

using namespace Qt::StringLiterals;

// Search History: results as one types, newest first, their columns and hits, a page more as
// the list scrolls, the filters beside the field, a query that cannot be read told under it,
// and a result shown in its context, which scrolls further either way.
class TestHistorySearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void findsAsOneTypes();
    void morePagesAsTheListScrolls();
    void filters_data();
    void filters();
    void saysWhatItCannotRead_data();
    void saysWhatItCannotRead();
    void showsAResultInItsContext();
    void opensFromTheWindow();

private:
    QTemporaryDir m_dir;
    QString m_path;
};

namespace {

const qint64 dayMsec = 24LL * 3600 * 1000;
// Five days ago at noon, local time.
const qint64 firstAt =
    QDateTime(QDate::currentDate().addDays(-5), QTime(12, 0)).toMSecsSinceEpoch();

// Entry i (from 1): in Den, or Lobby for every third, talk from bob or amy, every tenth a
// whisper with cy, every seventh an emote; "meeting" in every fifth, which the 15th has twice;
// a day apart for each 100.
HistoryEntry entry(int i)
{
    HistoryEntry e;
    e.at = firstAt + qint64(i / 100) * dayMsec + i * 1000;
    e.host = u"chat.example"_s;
    e.port = 6112;
    e.account = u"zoe"_s;
    e.conversation = i % 3 == 0 ? u"Lobby"_s : u"Den"_s;
    e.sender = i % 2 ? u"bob"_s : u"amy"_s;
    QString message = u"line %1"_s.arg(i);
    if (i % 5 == 0)
        message += i == 15 ? u" meeting, the meeting"_s : u" about the meeting"_s;
    e.kind = EntryKind::Talk;
    e.text = u'<' + e.sender + u"> "_s + message;
    if (i % 10 == 0) {
        e.kind = EntryKind::WhisperFrom;
        e.whisper = true;
        e.sender = e.conversation = u"cy"_s;
        e.text = u"<From: cy> "_s + message;
        e.flags = HistoryEntry::NamesUser;
    } else if (i % 7 == 0) {
        e.kind = EntryKind::Emote;
        e.text = u'<' + e.sender + u' ' + message + u'>';
    }
    return e;
}

QList<int> numbersOf(const HistoryResults &results)
{
    QList<int> numbers;
    for (int row = 0; row < results.rowCount(); ++row) {
        const QString text = results.entryAt(row).text;
        const qsizetype at = text.indexOf(u"line "_s);
        numbers << text.sliced(at + 5).section(u' ', 0, 0).remove(u'>').toInt();
    }
    return numbers;
}

struct Window
{
    explicit Window(const QString &path) : window(path)
    {
        field = window.findChild<QLineEdit *>(u"txtSearchHistory"_s);
        error = window.findChild<QLabel *>(u"lblSearchError"_s);
        list = window.findChild<QTreeView *>(u"lstSearchResults"_s);
    }
    // Types the text into the field and waits for the first page of what the field and the
    // filters ask now; what it said, as (rows, more).
    bool type(const QString &text)
    {
        field->setText(text);
        QSignalSpy came(&window.results(), &HistoryResults::pageCame);
        window.search();
        if (!came.wait(5000))
            return false;
        firstPage = {came.first().at(0).toInt(), came.first().at(1).toBool()};
        return true;
    }
    std::pair<int, bool> firstPage;
    HistorySearchWindow window;
    QLineEdit *field;
    QLabel *error;
    QTreeView *list;
};

} // namespace

void TestHistorySearch::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(u"history.sqlite"_s);
    HistoryStore store(m_path);
    QSignalSpy opened(&store, &HistoryStore::opened);
    store.open();
    QVERIFY(opened.wait(10000));
    for (int i = 1; i <= 450; ++i)
        store.add(entry(i));
    store.flush();
}

// Typing is enough: the newest first, each with its time, channel, sender and text, the hits
// marked where the words stand.
void TestHistorySearch::findsAsOneTypes()
{
    Window w(m_path);
    w.window.open();
    QVERIFY(w.type(u"meet*"_s));
    HistoryResults &results = w.window.results();
    QList<int> newest;
    for (int i = 450; newest.size() < 5; i -= 5)
        newest << i;
    QCOMPARE(numbersOf(results).mid(0, 5), newest);
    QCOMPARE(w.list->currentIndex().row(), 0);

    const auto cell = [&results](int row, int column) {
        return results.index(row, column).data().toString();
    };
    // 450: a whisper from cy; 445: bob's in Den.
    QCOMPARE(cell(0, HistoryResults::When), HistoryResults::whenText(entry(450).at));
    QCOMPARE(cell(0, HistoryResults::Conversation), u"cy (whisper)"_s);
    QCOMPARE(cell(0, HistoryResults::Sender), u"cy"_s);
    QCOMPARE(cell(1, HistoryResults::Conversation), u"Den"_s);
    QCOMPARE(cell(1, HistoryResults::Text), u"<bob> line 445 about the meeting"_s);
    const auto hits = [&results](int row) {
        return results.index(row, HistoryResults::Text)
            .data(HistoryResults::HitsRole)
            .value<QList<QPoint>>();
    };
    QCOMPARE(hits(1), (QList<QPoint>{{25, 7}}));

    // The phrase, both times it stands in the 15th.
    QVERIFY(w.type(u"\"the meeting\" line"_s));
    const int row15 = int(numbersOf(results).indexOf(15));
    QVERIFY(row15 >= 0);
    QCOMPARE(cell(row15, HistoryResults::Text), u"<bob> line 15 meeting, the meeting"_s);
    QCOMPARE(hits(row15), (QList<QPoint>{{6, 4}, {23, 11}}));
}

// A page at a time: the next when the list reaches its end, older than the last.
void TestHistorySearch::morePagesAsTheListScrolls()
{
    Window w(m_path);
    w.window.resize(700, 400);
    w.window.open();
    QVERIFY(w.type(u"line"_s));
    QCOMPARE(w.firstPage, std::make_pair(HistoryResults::pageSize, true));
    HistoryResults &results = w.window.results();
    QVERIFY(QTest::qWaitFor([&] {
        w.list->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        return results.rowCount() == 450;
    }));
    QTRY_VERIFY(!results.isSearching());
    QVERIFY(!results.canFetchMore());
    QList<int> all;
    for (int i = 450; i >= 1; --i)
        all << i;
    QCOMPARE(numbersOf(results), all);
}

void TestHistorySearch::filters_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("who");
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("fromDay"); // days after the first, or -1
    QTest::addColumn<int>("toDay");
    QTest::addColumn<QList<int>>("numbers"); // newest first; the first five

    // amy's meetings are all whispers, which cy sent.
    QTest::newRow("who: no one's")
        << u"meeting"_s << u"amy"_s << QString() << 0 << -1 << -1 << QList<int>{};
    QTest::newRow("who, the field's filter beside")
        << u"meeting in:Lobby"_s << u"bob"_s << QString() << 0 << -1 << -1
        << QList<int>{435, 405, 375, 345, 315};
    QTest::newRow("a channel, over the field's")
        << u"meeting in:Lobby"_s << QString() << u"den"_s << 0 << -1 << -1
        << QList<int>{445, 425, 415, 395, 385};
    QTest::newRow("a whisper partner") << u"line"_s << QString() << u"cy"_s << 0 << -1 << -1
                                       << QList<int>{450, 440, 430, 420, 410};
    QTest::newRow("emotes") << u"line"_s << QString() << QString() << int(SearchQuery::Emote) << -1
                            << -1 << QList<int>{448, 441, 434, 427, 413};
    QTest::newRow("mentions of me")
        << u"meeting"_s << QString() << QString() << int(SearchQuery::Mention) << -1 << -1
        << QList<int>{450, 440, 430, 420, 410};
    QTest::newRow("from and to a day") << u"meeting"_s << QString() << QString() << 0 << 1 << 2
                                       << QList<int>{295, 290, 285, 280, 275};
    QTest::newRow("filters alone")
        << QString() << u"amy"_s << u"Lobby"_s << 0 << -1 << 0 << QList<int>{96, 84, 78, 72, 66};
}

// The controls beside the field filter as its own filters do, and win over them.
void TestHistorySearch::filters()
{
    QFETCH(QString, field);
    QFETCH(QString, who);
    QFETCH(QString, where);
    QFETCH(int, kind);
    QFETCH(int, fromDay);
    QFETCH(int, toDay);
    QFETCH(QList<int>, numbers);

    Window w(m_path);
    w.window.findChild<QLineEdit *>(u"txtSearchWho"_s)->setText(who);
    w.window.findChild<QLineEdit *>(u"txtSearchWhere"_s)->setText(where);
    auto *kinds = w.window.findChild<QComboBox *>(u"cboSearchKind"_s);
    kinds->setCurrentIndex(kinds->findData(unsigned(kind)));
    const QDate first = QDate::currentDate().addDays(-5);
    if (fromDay >= 0) {
        w.window.findChild<QCheckBox *>(u"chkSearchFrom"_s)->setChecked(true);
        w.window.findChild<QDateEdit *>(u"dateSearchFrom"_s)->setDate(first.addDays(fromDay));
    }
    if (toDay >= 0) {
        w.window.findChild<QCheckBox *>(u"chkSearchTo"_s)->setChecked(true);
        w.window.findChild<QDateEdit *>(u"dateSearchTo"_s)->setDate(first.addDays(toDay));
    }
    QVERIFY(w.type(field.isEmpty() ? u" "_s : field));
    QVERIFY(!w.error->isVisible());
    QCOMPARE(numbersOf(w.window.results()).mid(0, 5), numbers);
}

void TestHistorySearch::saysWhatItCannotRead_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("why");
    QTest::newRow("a quote left open")
        << u"\"next tue"_s << u"A quote is left open: close it with another \"."_s;
    QTest::newRow("a lone operator")
        << u"meeting -"_s << u"\"-\" has nothing to work on: put a word with it."_s;
    QTest::newRow("an unknown kind")
        << u"kind:song"_s << u"kind: is talk, whisper, emote, mention or gateway, not \"song\"."_s;
}

// In one line under the field, the results emptied; never a database's words.
void TestHistorySearch::saysWhatItCannotRead()
{
    QFETCH(QString, field);
    QFETCH(QString, why);

    Window w(m_path);
    w.window.open();
    QVERIFY(w.type(u"meeting"_s));
    QVERIFY(w.window.results().rowCount() > 0);
    QSignalSpy reset(&w.window.results(), &QAbstractItemModel::modelReset);
    w.field->setText(field);
    QVERIFY(reset.wait(5000));
    QCOMPARE(w.error->text(), why);
    QVERIFY(w.error->isVisible());
    QCOMPARE(w.window.results().rowCount(), 0);
    // Readable again, the line goes.
    QVERIFY(w.type(u"meeting"_s));
    QVERIFY(!w.error->isVisible());
}

// Enter on a result shows its channel's entries around it, it marked in the middle; at either
// end the viewer brings the page beyond, holding the view.
void TestHistorySearch::showsAResultInItsContext()
{
    Window w(m_path);
    w.window.open();
    QVERIFY(w.type(u"\"line 205\""_s));
    QCOMPARE(numbersOf(w.window.results()), QList<int>{205});
    QTest::keyClick(w.field, Qt::Key_Return);
    HistoryContext *context = w.window.context();
    QVERIFY(context);
    QVERIFY(context->isVisible());
    auto *text = context->findChild<QPlainTextEdit *>(u"txtContext"_s);
    // Den holds the entries neither a third nor a tenth (cy's whispers) of the way: 122 of
    // them before 205, 147 after; 50 either way first.
    const auto lineOf = [](int i) { return HistoryContext::lineOf(entry(i)); };
    QCOMPARE(text->textCursor().block().text(), lineOf(205));
    QCOMPARE(text->extraSelections().size(), 1);
    QCOMPARE(text->extraSelections().first().cursor.block().text(), lineOf(205));
    const int before = text->document()->blockCount();
    QCOMPARE(before, 101);
    QCOMPARE(text->document()->firstBlock().text(), lineOf(121));
    QCOMPARE(text->document()->lastBlock().text(), lineOf(287));

    const auto top = [text] { return text->cursorForPosition(QPoint(2, 2)).block().text(); };
    const QString atTop = top();
    QVERIFY(context->showOlder());
    QCOMPARE(text->document()->firstBlock().text(), lineOf(1));
    QCOMPARE(top(), atTop);
    QCOMPARE(text->extraSelections().first().cursor.block().text(), lineOf(205));
    QVERIFY(!context->showOlder());
    QVERIFY(context->showNewer());
    QCOMPARE(text->document()->lastBlock().text(), lineOf(449));
    QVERIFY(!context->showNewer());

    // A double click on another result shows that one.
    QVERIFY(w.type(u"\"line 30\""_s));
    const QRect row = w.list->visualRect(w.window.results().index(0, 0));
    // A double click's first press comes as a click.
    QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(w.list->viewport(), Qt::LeftButton, {}, row.center());
    QTRY_COMPARE(text->textCursor().block().text(), lineOf(30));
}

// View > Search History (Ctrl+Shift+F) opens it on the window's history.
void TestHistorySearch::opensFromTheWindow()
{
    BotFixture f;
    QVERIFY(!f.bot.mnuSearchHistory()->isEnabled());
    f.bot.openHistory(m_path);
    QVERIFY(f.bot.mnuSearchHistory()->isEnabled());
    QCOMPARE(f.bot.mnuSearchHistory()->shortcut(), QKeySequence(u"Ctrl+Shift+F"_s));
    f.bot.mnuSearchHistory()->trigger();
    auto *window = f.bot.findChild<HistorySearchWindow *>();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    auto *field = window->findChild<QLineEdit *>(u"txtSearchHistory"_s);
    QSignalSpy came(&window->results(), &HistoryResults::pageCame);
    field->setText(u"\"line 7\""_s);
    QVERIFY(came.wait(5000));
    QCOMPARE(numbersOf(window->results()), QList<int>{7});
}

QUORREL_WINDOW_TEST_MAIN(TestHistorySearch)
#include "tst_historysearch.moc"
