/*
 * Checks which parts of a typed line are picked for spell-checking, and what SpellChecker answers
 * about single words. The picking rows go through picked(), which turns the ranges from
 * wordsToCheck() back into text, so that a row compares plain strings. The dictionary tests build
 * their own SpellChecker and load en_US before asking about a word, because with no dictionary
 * loaded even a misspelling counts as correct. Qt Test runs the private slots, giving a slot the
 * rows of its _data twin.
 */
#include "entry/spellchecker.h"
#include "entry/spellwords.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Which words of a typed line are spell-checked, and the dictionary behind it.
class TestSpellWords : public QObject
{
    Q_OBJECT

private slots:
    void wordsToCheck_data();
    void wordsToCheck();
    void dictionary_data();
    void dictionary();
    void ownWordsInEveryLanguage();
    void languageIsANameNeverAPath();
    void systemLanguage();
};

namespace {

// The words picked, as text, joined with '|'.
QString picked(const QString &line, const QStringList &names)
{
    QStringList out;
    // Stands in for the lookup of names that wordsToCheck() calls back. It compares whole words
    // without regard to case, so "Bob" in a line matches "bob" in the list.
    const auto isName = [&](QStringView word) {
        return std::any_of(names.begin(), names.end(), [&](const QString &name) {
            return word.compare(name, Qt::CaseInsensitive) == 0;
        });
    };
    for (const SpellWord &word : ::wordsToCheck(line, isName))
        out << line.mid(word.from, word.length);
    return out.join(u'|');
}

} // namespace

void TestSpellWords::wordsToCheck_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("checked");

    const QStringList bob{u"bob"_s, u"carol#2"_s};
    QTest::newRow("plain words") << u"helo there, wrld!"_s << bob << u"helo|there|wrld"_s;
    QTest::newRow("an apostrophe and a hyphen inside a word")
        << u"don't well-known 'quoted'"_s << bob << u"don't|well-known|quoted"_s;
    QTest::newRow("a name of the channel, in any case, with a colon")
        << u"Bob: see you"_s << bob << u"see|you"_s;
    // The '#' must not split the word before the name is looked up: "carol" alone is not in the
    // list and would be picked.
    QTest::newRow("a name with a symbol, as a whole") << u"carol#2 thanks"_s << bob << u"thanks"_s;
    QTest::newRow("words with digits or underscores") << u"abc123 x_y ok"_s << bob << u"ok"_s;
    QTest::newRow("a link") << u"see https://exmple.org/pth now"_s << bob << u"see|now"_s;
    QTest::newRow("a www link") << u"at www.exmple.org."_s << bob << u"at"_s;
    // "zoe" is not among the names, so it has to be left out for its place after /w, not by the
    // name lookup.
    QTest::newRow("a whisper: its command and name, never its text")
        << u"/w zoe helo thre"_s << bob << u"helo|thre"_s;
    QTest::newRow("a whisper in capitals") << u"/W zoe helo"_s << bob << u"helo"_s;
    QTest::newRow("an emote: its text") << u"/me wavs"_s << bob << u"wavs"_s;
    // Nothing picked joins to an empty string, which QCOMPARE takes as equal to the null QString()
    // here.
    QTest::newRow("another command: none of it") << u"/join Lobbby"_s << bob << QString();
    QTest::newRow("a whisper with no text yet") << u"/w zoe"_s << bob << QString();
    QTest::newRow("not a command: a slash later") << u"and/or"_s << bob << u"and|or"_s;
    QTest::newRow("letters beyond ASCII") << u"naïve Straße"_s << bob << u"naïve|Straße"_s;
}

void TestSpellWords::wordsToCheck()
{
    QFETCH(QString, line);
    QFETCH(QStringList, names);
    QFETCH(QString, checked);
    QCOMPARE(picked(line, names), checked);
}

void TestSpellWords::dictionary_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("correct");

    QTest::newRow("a word") << u"hello"_s << true;
    QTest::newRow("a misspelt one") << u"helo"_s << false;
    QTest::newRow("capitalised at the start of a sentence") << u"Hello"_s << true;
    QTest::newRow("with an apostrophe") << u"don't"_s << true;
    QTest::newRow("a word beyond ASCII the dictionary lacks") << u"cafè"_s << false;
    QTest::newRow("gibberish") << u"qzxv"_s << false;
}

// Debian's American English dictionary, which scripts/deps installs.
void TestSpellWords::dictionary()
{
    QFETCH(QString, word);
    QFETCH(bool, correct);

    SpellChecker checker;
    // On failure the message lists the languages that were found, which tells a missing dictionary
    // from a wrong answer.
    QVERIFY2(checker.languages().contains(u"en_US"_s), qPrintable(checker.languages().join(u' ')));
    QVERIFY(checker.setLanguage(u"en_US"_s));
    QCOMPARE(checker.isCorrect(word), correct);
    // Asked again, from what it kept.
    QCOMPARE(checker.isCorrect(word), correct);
    // Only "helo" has a suggestion to look for. The test asks that "hello" be among them, not for
    // its position or the full list.
    if (!correct && word == u"helo"_s)
        QVERIFY(checker.suggestions(word).contains(u"hello"_s));
}

void TestSpellWords::ownWordsInEveryLanguage()
{
    SpellChecker checker;
    QVERIFY(checker.setLanguage(u"en_US"_s));
    // Shows that the dictionary lacks the word, so the later yes can only come from adding it.
    QVERIFY(!checker.isCorrect(u"Quorrel"_s));
    checker.addOwnWord(u"Quorrel"_s);
    QVERIFY(checker.isCorrect(u"Quorrel"_s));
    // Loaded again, as after a change of language, the word is still the user's.
    QVERIFY(checker.setLanguage(u"en_US"_s));
    QVERIFY(checker.isCorrect(u"Quorrel"_s));
    // Loading the language again must neither drop the word nor list it twice.
    QCOMPARE(checker.ownWords(), QStringList{u"Quorrel"_s});
}

// The language comes from the settings file: "../x" is no way out of the dictionaries' folders.
void TestSpellWords::languageIsANameNeverAPath()
{
    QTemporaryDir dir;
    SpellChecker checker;
    // The search path is the empty "dicts" folder, while the dictionary's two files go one level
    // above it. "../en_US" joined to that path would therefore reach real files, and the refusal
    // has to come from the name itself.
    checker.setSearchPaths({dir.filePath(u"dicts"_s)});
    // The folder has to exist, since a path through a missing "dicts" would not resolve on Unix
    // and the load would fail for that reason instead.
    QVERIFY(QDir().mkpath(dir.filePath(u"dicts"_s)));
    QFile::copy(u"/usr/share/hunspell/en_US.aff"_s, dir.filePath(u"en_US.aff"_s));
    QFile::copy(u"/usr/share/hunspell/en_US.dic"_s, dir.filePath(u"en_US.dic"_s));
    QVERIFY(!checker.setLanguage(u"../en_US"_s));
    QVERIFY(!checker.hasDictionary());
    // With no dictionary every word must pass, or a refused language would mark the whole line as
    // misspelt.
    QVERIFY(checker.isCorrect(u"helo"_s));
    QVERIFY(checker.languages().isEmpty());
}

// Run by CTest a second time with LC_ALL=C: the C locale's English finds the American
// dictionary, as a machine's en_US does.
void TestSpellWords::systemLanguage()
{
    const QString system = QLocale::system().name();
    if (system != u"C"_s && !system.startsWith(u"en"_s))
        QSKIP("the system's language is neither C nor English here");
    SpellChecker checker;
    // The underscore matters: a bare "en" would fail, as the answer has to name a territory too,
    // as in "en_US".
    QVERIFY(checker.systemLanguage().startsWith(u"en_"_s));
}

// No widgets are used here, so the test runs on a QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(TestSpellWords)
#include "tst_spellwords.moc"
