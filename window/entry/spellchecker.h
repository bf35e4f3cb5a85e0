#pragma once

#include <QHash>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>
#include <QStringView>

#include <memory>

class Hunspell;

// Ends a dictionary as it was made: one at a time in the whole program, since hunspell's
// dictionaries share tables of characters that the first one makes and the last one frees.
struct HunspellEnd
{
    void operator()(Hunspell *hunspell) const;
};
using HunspellPointer = std::unique_ptr<Hunspell, HunspellEnd>;

// A dictionary read from its files, not yet a checker's: what SpellChecker::read makes on any
// thread and SpellChecker::use takes on the checker's.
class SpellDictionary
{
public:
    bool isValid() const { return bool(m_hunspell); }
    QString language() const { return m_language; }

private:
    friend class SpellChecker;
    QString m_language;
    HunspellPointer m_hunspell;
};

// Spelling by hunspell's dictionaries, found where Debian installs them (/usr/share/hunspell,
// and the older /usr/share/myspell/dicts), each a NAME.aff beside a NAME.dic, named by its
// language (en_US, de_DE). With no dictionary every word is taken as right. The words the user
// added are taken as right in every language. Answers are kept, so a word typed again costs a
// look-up in a hash.
class SpellChecker
{
public:
    SpellChecker();
    ~SpellChecker();

    // Where dictionaries are looked for: Debian's folders unless a test gives others.
    void setSearchPaths(const QStringList &paths) { m_paths = paths; }
    QStringList searchPaths() const { return m_paths; }
    // The languages of the dictionaries installed, sorted.
    QStringList languages() const { return languagesIn(m_paths); }
    static QStringList languagesIn(const QStringList &paths);
    // The language of the system (QLocale, such as en_US), or one of the same tongue
    // (en_GB for en_US), or none, among those installed.
    QString systemLanguage() const { return systemLanguageIn(m_paths, systemLocaleName()); }
    // The same among the dictionaries under paths, for a system whose locale is named system.
    static QString systemLanguageIn(const QStringList &paths, const QString &system);
    static QString systemLocaleName();

    // Loads the dictionary of a language; false, with none loaded, when it is not installed.
    bool setLanguage(const QString &language);
    // The two halves of setLanguage. Reading a dictionary takes tens of milliseconds for a large
    // one; it touches no checker, so it may run on any thread.
    static SpellDictionary read(const QStringList &paths, const QString &language);
    // Takes a dictionary read (an invalid one leaves none loaded), with the user's own words.
    bool use(SpellDictionary dictionary);
    QString language() const { return m_language; }
    bool hasDictionary() const { return bool(m_hunspell); }

    bool isCorrect(QStringView word);
    // What the dictionary offers for a word, the likeliest first.
    QStringList suggestions(QStringView word);

    // Words taken as right from now on, in every language.
    void setOwnWords(const QStringList &words);
    void addOwnWord(const QString &word);
    QStringList ownWords() const { return m_own; }

private:
    QByteArray encoded(QStringView word);

    QStringList m_paths;
    QString m_language;
    HunspellPointer m_hunspell;
    QStringEncoder m_encoder;
    QStringDecoder m_decoder;
    QStringList m_own;
    QHash<QString, bool> m_known;
};
