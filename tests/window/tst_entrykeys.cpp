#include "entry/entrykeys.h"
#include "entry/namecompleter.h"
#include "entry/sendhistory.h"
#include "names/userlistpanel.h"
#include "userlistmodel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// The entry line's keys on their own, between a control before it and Send after it: Tab
// completing a name or moving the focus, and a command that went out kept selected.
class TestEntryKeys : public QObject
{
    Q_OBJECT

private slots:
    void tabCompletesOrMovesTheFocus_data();
    void tabCompletesOrMovesTheFocus();
    void tabAgainCyclesUntilAnotherKey();
    void commandKeptSelected_data();
    void commandKeptSelected();
};

namespace {

struct EntryFixture
{
    EntryFixture()
    {
        auto *row = new QHBoxLayout(&window);
        row->addWidget(before);
        row->addWidget(entry);
        row->addWidget(send);
        QWidget::setTabOrder(before, entry);
        QWidget::setTabOrder(entry, send);
        keys.watch(entry);
        keys.setCompleter(&completer);
        for (const QString &name : {u"zoe"_s, u"bea"_s, u"Ben"_s, u"Bob"_s})
            users.add(name, u"[CHAT]"_s);
        // As the window sends: a command stays, anything else goes from the entry line.
        QObject::connect(send, &QPushButton::clicked, [this] {
            sent << entry->text();
            if (entry->text().startsWith(u'/'))
                keys.keepCommand();
            else
                entry->clear();
        });
        window.show();
        entry->setFocus();
    }

    QWidget window;
    QPushButton *before = new QPushButton(u"Log"_s, &window);
    QLineEdit *entry = new QLineEdit(&window);
    QPushButton *send = new QPushButton(u"Send"_s, &window);
    SendHistory history;
    UserListModel users;
    NameCompleter completer{&users};
    EntryKeys keys{*entry, *send, history};
    QStringList sent; // the entry line's text at each click on Send
};

} // namespace

void TestEntryKeys::tabCompletesOrMovesTheFocus_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("focus");

    const int tab = Qt::Key_Tab;
    const int backtab = Qt::Key_Backtab;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("Tab completes") << u"zo"_s << false << tab << 0 << u"zoe: "_s << u"entry"_s;
    QTest::newRow("empty line: Tab moves on")
        << QString() << false << tab << 0 << QString() << u"send"_s;
    QTest::newRow("empty line: Shift+Tab moves back")
        << QString() << false << backtab << shift << QString() << u"before"_s;
    // A half-typed line never reaches Send, where the next Space would send it.
    QTest::newRow("no name matches: nothing happens")
        << u"zq"_s << false << tab << 0 << u"zq"_s << u"entry"_s;
    QTest::newRow("after a space: nothing happens")
        << u"/w "_s << false << tab << 0 << u"/w "_s << u"entry"_s;
    QTest::newRow("the line selected: nothing happens")
        << u"/me waves"_s << true << tab << 0 << u"/me waves"_s << u"entry"_s;
    // Back through the names only while a completion is under way.
    QTest::newRow("no completion under way: Shift+Tab moves back")
        << u"hi b"_s << false << backtab << shift << u"hi b"_s << u"before"_s;
    QTest::newRow("Ctrl+Tab is no Tab of the entry line's")
        << u"zo"_s << false << tab << int(Qt::ControlModifier) << u"zo"_s << u"entry"_s;
}

void TestEntryKeys::tabCompletesOrMovesTheFocus()
{
    QFETCH(QString, text);
    QFETCH(bool, selected);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, after);
    QFETCH(QString, focus);

    EntryFixture f;
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.entry->setText(text);
    if (selected)
        f.entry->selectAll();
    QCOMPARE(QApplication::focusWidget(), f.entry);

    QTest::keyClick(f.entry, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(f.entry->text(), after);
    const std::map<QString, QWidget *> widgets{
        {u"before"_s, f.before}, {u"entry"_s, f.entry}, {u"send"_s, f.send}};
    QCOMPARE(QApplication::focusWidget(), widgets.at(focus));
    if (focus == u"entry"_s && !selected)
        QCOMPARE(f.entry->cursorPosition(), after.size());
}

// Tab and Shift+Tab go round the names; a key typed, or a click, keeps the name shown, and
// Undo takes a name back.
void TestEntryKeys::tabAgainCyclesUntilAnotherKey()
{
    EntryFixture f;
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.completer.setRecentSource([](qsizetype) { return QStringList{u"Bob"_s}; });
    QLineEdit *entry = f.entry;
    entry->setText(u"b"_s);

    QStringList seen;
    for (const auto &[key, modifiers] : {std::pair{Qt::Key_Tab, Qt::NoModifier},
                                         {Qt::Key_Tab, Qt::NoModifier},
                                         {Qt::Key_Backtab, Qt::ShiftModifier},
                                         {Qt::Key_Backtab, Qt::ShiftModifier},
                                         {Qt::Key_Backtab, Qt::ShiftModifier}}) {
        QTest::keyClick(entry, key, modifiers);
        seen << entry->text();
    }
    QCOMPARE(seen, (QStringList{u"Bob: "_s, u"bea: "_s, u"Bob: "_s, u"Ben: "_s, u"bea: "_s}));
    QCOMPARE(QApplication::focusWidget(), entry);

    // A key typed takes the name: Tab after it completes afresh, here nothing, and Shift+Tab
    // no longer goes back through the names.
    QTest::keyClicks(entry, u"hi"_s);
    QTest::keyClick(entry, Qt::Key_Tab);
    QCOMPARE(entry->text(), u"bea: hi"_s);
    QCOMPARE(QApplication::focusWidget(), entry);
    QTest::keyClick(entry, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(entry->text(), u"bea: hi"_s);
    QCOMPARE(QApplication::focusWidget(), f.before);

    // A click at the end leaves the caret where it was, but the name is taken all the same.
    entry->setFocus();
    entry->setText(u"zo"_s);
    QTest::keyClick(entry, Qt::Key_Tab);
    QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center() + QPoint(40, 0));
    QCOMPARE(entry->cursorPosition(), 5);
    QTest::keyClick(entry, Qt::Key_Tab);
    QCOMPARE(entry->text(), u"zoe: "_s);
    QCOMPARE(QApplication::focusWidget(), entry);

    entry->setFocus();
    entry->setText(u"hi z"_s);
    QTest::keyClick(entry, Qt::Key_Tab);
    QCOMPARE(entry->text(), u"hi zoe "_s);
    QTest::keyClick(entry, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(entry->text(), u"hi z"_s);
}

void TestEntryKeys::commandKeptSelected_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("keys"); // pressed after what was typed
    QTest::addColumn<QString>("mouse");   // then: "click" in the entry line, or "leave" it
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("whisper"); // the entry line after a double click on zoe

    const QString command = u"/me waves"_s;
    const QString replaced = u"/w zoe "_s;
    const auto keys = [](std::initializer_list<int> k) { return QList<int>(k); };
    QTest::newRow("the next line replaces it")
        << u"/w zoe secret"_s << keys({Qt::Key_Return}) << QString() << u"/w zoe secret"_s
        << QStringList{u"/w zoe secret"_s} << replaced;
    QTest::newRow("Enter sends it again") << QString() << keys({Qt::Key_Return}) << QString()
                                          << command << QStringList{command} << replaced;
    QTest::newRow("a chat line after it goes alone")
        << u"hi all"_s << keys({Qt::Key_Return}) << QString() << QString()
        << QStringList{u"hi all"_s} << replaced;
    QTest::newRow("the focus goes elsewhere")
        << QString() << keys({}) << u"leave"_s << command << QStringList{} << replaced;
    for (const auto &[name, key] : {std::pair{"Left", Qt::Key_Left},
                                    {"Right", Qt::Key_Right},
                                    {"Home", Qt::Key_Home},
                                    {"End", Qt::Key_End}}) {
        QTest::addRow("%s keeps it for editing", name)
            << QString() << keys({key}) << QString() << command << QStringList{}
            << u"/w zoe /me waves"_s;
    }
    QTest::newRow("Home, then typed in front")
        << QString() << keys({Qt::Key_Home, Qt::Key_Slash}) << QString() << u"//me waves"_s
        << QStringList{} << u"/w zoe //me waves"_s;
    QTest::newRow("a click keeps it for editing")
        << QString() << keys({}) << u"click"_s << command << QStringList{} << u"/w zoe /me waves"_s;
    QTest::newRow("Backspace empties it") << QString() << keys({Qt::Key_Backspace}) << QString()
                                          << QString() << QStringList{} << replaced;
    QTest::newRow("Up brings back the line before")
        << QString() << keys({Qt::Key_Up, Qt::Key_Up}) << QString() << u"/join Den"_s
        << QStringList{} << u"/w zoe /join Den"_s;
}

// What the window does after a command went out: the command stays, selected whole. A whisper
// asked for from a name replaces it as long as the user has not touched it.
void TestEntryKeys::commandKeptSelected()
{
    QFETCH(QString, typed);
    QFETCH(QList<int>, keys);
    QFETCH(QString, mouse);
    QFETCH(QString, after);
    QFETCH(QStringList, sent);
    QFETCH(QString, whisper);

    EntryFixture f;
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.history.add(u"/join Den"_s);
    f.history.add(u"/me waves"_s);
    f.entry->setText(u"/me waves"_s);
    f.keys.keepCommand();
    QVERIFY(f.entry->hasSelectedText());

    QTest::keyClicks(f.entry, typed);
    for (const int key : keys)
        QTest::keyClick(f.entry, Qt::Key(key));
    if (mouse == u"click"_s)
        QTest::mouseClick(f.entry, Qt::LeftButton, {}, f.entry->rect().center());
    if (mouse == u"leave"_s)
        QTest::mouseClick(f.before, Qt::LeftButton);
    QCOMPARE(f.entry->text(), after);
    QCOMPARE(f.sent, sent);
    QCOMPARE(f.entry->hasSelectedText(), f.keys.commandKept() && mouse.isEmpty());
    QCOMPARE(whisperLine(u"zoe"_s, f.entry->text(), f.keys.commandKept()), whisper);
}

QTEST_MAIN(TestEntryKeys)
#include "tst_entrykeys.moc"
