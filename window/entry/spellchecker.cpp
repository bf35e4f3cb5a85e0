/*
 * Finds hunspell dictionaries on disk, loads one and answers whether a word is right. setLanguage
 * runs read, which builds a dictionary without touching a checker, then use, which installs it,
 * sets the encoder and decoder to its encoding and adds the user's own words. isCorrect keeps the
 * answers it gets; they hold for one dictionary, so use empties them. One mutex, shared by all
 * checkers, covers making and deleting dictionaries.
 */
#include "entry/spellchecker.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>

#include <hunspell.hxx>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// More than anyone types without a pause: the answers kept are let go past it.
constexpr qsizetype keptAnswers = 20000;

// Held while a dictionary is made or ended (HunspellEnd).
QMutex hunspellMade;

} // namespace

SpellChecker::SpellChecker()
    : m_paths{u"/usr/share/hunspell"_s, u"/usr/share/myspell/dicts"_s, u"/usr/share/myspell"_s}
{
}

SpellChecker::~SpellChecker() = default;

void HunspellEnd::operator()(Hunspell *hunspell) const
{
    const QMutexLocker locked(&hunspellMade);
    delete hunspell;
}

QStringList SpellChecker::languagesIn(const QStringList &paths)
{
    QStringList found;
    for (const QString &path : paths) {
        const QDir dir(path);
        for (const QFileInfo &dic : dir.entryInfoList({u"*.dic"_s}, QDir::Files | QDir::Readable)) {
            const QString name = dic.completeBaseName();
            // hyph_ and th_ files are hyphenation and thesaurus, not dictionaries.
            if (name.startsWith(u"hyph_"_s) || name.startsWith(u"th_"_s))
                continue;
            // A name found under several paths is listed once; read takes it from the first path
            // that holds both files.
            if (dir.exists(name + u".aff"_s) && !found.contains(name))
                found << name;
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

QString SpellChecker::systemLocaleName()
{
    const QString system = QLocale::system().name(); // en_US
    // The C locale is the English of the toolkit's own texts.
    return system == u"C"_s ? u"en_US"_s : system;
}

QString SpellChecker::systemLanguageIn(const QStringList &paths, const QString &system)
{
    const QStringList installed = languagesIn(paths);
    if (installed.contains(system))
        return system;
    // For en_US this is "en"; the first match in sorted order wins, so en_AU is taken before
    // en_GB.
    const QString tongue = system.section(u'_', 0, 0);
    for (const QString &language : installed) {
        if (language.section(u'_', 0, 0) == tongue)
            return language;
    }
    return {};
}

bool SpellChecker::setLanguage(const QString &language)
{
    return use(read(m_paths, language));
}

SpellDictionary SpellChecker::read(const QStringList &paths, const QString &language)
{
    SpellDictionary read;
    // Only a name, never a path: the language comes from the settings file.
    if (language.isEmpty() || language.contains(u'/') || language.startsWith(u'.'))
        return read;
    for (const QString &path : paths) {
        const QDir dir(path);
        const QString aff = dir.filePath(language + u".aff"_s);
        const QString dic = dir.filePath(language + u".dic"_s);
        if (!QFileInfo::exists(aff) || !QFileInfo::exists(dic))
            continue;
        // Other threads may be making or deleting a dictionary at this moment.
        const QMutexLocker locked(&hunspellMade);
        read.m_hunspell.reset(
            new Hunspell(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData()));
        read.m_language = language;
        break;
    }
    return read;
}

bool SpellChecker::use(SpellDictionary dictionary)
{
    m_known.clear();
    // The old dictionary is deleted here through HunspellEnd, which takes hunspellMade, so the
    // caller must not hold that mutex.
    m_hunspell = std::move(dictionary.m_hunspell);
    m_language.clear();
    if (!m_hunspell)
        return false;
    const QByteArray encoding = QByteArray::fromStdString(m_hunspell->get_dict_encoding());
    auto named = QStringConverter::encodingForName(encoding.constData());
    // An encoding name that Qt does not know falls back to Latin-1.
    m_encoder = QStringEncoder(named.value_or(QStringConverter::Latin1));
    m_decoder = QStringDecoder(named.value_or(QStringConverter::Latin1));
    m_language = dictionary.m_language;
    // The own words can go in only now, as they are encoded with the encoder just set.
    for (const QString &word : std::as_const(m_own))
        m_hunspell->add(encoded(word).toStdString());
    return true;
}

QByteArray SpellChecker::encoded(QStringView word)
{
    return m_encoder.encode(word);
}

bool SpellChecker::isCorrect(QStringView word)
{
    if (!m_hunspell || word.isEmpty())
        return true;
    const QString key = word.toString();
    if (const auto known = m_known.constFind(key); known != m_known.cend())
        return *known;
    const QByteArray bytes = encoded(word);
    // A word the dictionary's encoding cannot hold is not the dictionary's to judge.
    const bool correct = m_encoder.hasError() || m_hunspell->spell(bytes.toStdString());
    // The error stays set in the encoder; left there, later words would pass as correct without
    // being looked up.
    if (m_encoder.hasError())
        m_encoder.resetState();
    // All answers go at once; this costs only fresh look-ups, as the own words are in the
    // dictionary itself.
    if (m_known.size() >= keptAnswers)
        m_known.clear();
    m_known.insert(key, correct);
    return correct;
}

QStringList SpellChecker::suggestions(QStringView word)
{
    QStringList out;
    if (!m_hunspell)
        return out;
    for (const std::string &s : m_hunspell->suggest(encoded(word).toStdString()))
        out << m_decoder.decode(QByteArrayView(s.data(), qsizetype(s.size())));
    return out;
}

void SpellChecker::setOwnWords(const QStringList &words)
{
    m_own = words;
    // Reading the files again drops own words that are no longer in the list, which use would
    // otherwise leave in the dictionary.
    if (!m_language.isEmpty())
        setLanguage(m_language);
}

void SpellChecker::addOwnWord(const QString &word)
{
    if (word.isEmpty() || m_own.contains(word))
        return;
    m_own << word;
    // The word may have been judged wrong before, and that kept answer would hide the addition.
    m_known.remove(word);
    if (m_hunspell)
        m_hunspell->add(encoded(word).toStdString());
}
