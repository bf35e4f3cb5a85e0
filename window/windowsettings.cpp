/*
 * Reads and writes the window's remembered values, opening the store anew in each call and caching
 * nothing here. A value that was never written comes back as its default: the choice's own, zero,
 * an empty text or list, or no place at all.
 */
#include "windowsettings.h"

#include <QCryptographicHash>

#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

// These names are what is stored: after renaming one, the value saved under the old name is no
// longer found.
constexpr auto keyGeometry = "Geometry"_L1;
constexpr auto keyMaximised = "Maximised"_L1;
constexpr auto keyLogFont = "LogFont"_L1;
constexpr auto keyZoom = "Zoom"_L1;
constexpr auto keySpellLanguage = "SpellLanguage"_L1;
constexpr auto keyOwnWords = "OwnWords"_L1;

} // namespace

WindowSettings::WindowSettings(const QString &fileName) : m_store(fileName, u"Window"_s) {}

bool WindowSettings::isOn(Choice choice) const
{
    return m_store.open()->value(QLatin1StringView(choice.key), choice.byDefault).toBool();
}

void WindowSettings::set(Choice choice, bool on)
{
    m_store.open()->setValue(QLatin1StringView(choice.key), on);
}

std::optional<WindowSettings::Place> WindowSettings::place() const
{
    const auto settings = m_store.open();
    const QRect normal = settings->value(keyGeometry).toRect();
    // A missing or unreadable geometry gives an empty rectangle, which is not valid, and so does
    // one without width or height. The maximised flag is then not looked at.
    if (!normal.isValid())
        return std::nullopt;
    return Place{normal, settings->value(keyMaximised, false).toBool()};
}

void WindowSettings::setPlace(const Place &place)
{
    const auto settings = m_store.open();
    settings->setValue(keyGeometry, place.normal);
    settings->setValue(keyMaximised, place.maximised);
}

QString WindowSettings::logFont() const
{
    return m_store.open()->value(keyLogFont).toString();
}

void WindowSettings::setLogFont(const QString &font)
{
    m_store.open()->setValue(keyLogFont, font);
}

int WindowSettings::zoom() const
{
    return m_store.open()->value(keyZoom, 0).toInt();
}

void WindowSettings::setZoom(int steps)
{
    m_store.open()->setValue(keyZoom, steps);
}

QString WindowSettings::spellLanguage() const
{
    return m_store.open()->value(keySpellLanguage).toString();
}

void WindowSettings::setSpellLanguage(const QString &language)
{
    m_store.open()->setValue(keySpellLanguage, language);
}

QStringList WindowSettings::ownWords() const
{
    // QSettings may give a list of one word back as a plain string; toStringList makes it a list
    // of one again.
    return m_store.open()->value(keyOwnWords).toStringList();
}

void WindowSettings::setOwnWords(const QStringList &words)
{
    m_store.open()->setValue(keyOwnWords, words);
}

// Under a key of each core's own: its name may hold any character, so it goes as its hash.
static QString seenKey(const QString &core)
{
    // The 16 hex digits are the first 8 bytes of the hash, so each key is 25 characters long.
    // Unhashed, a slash in the name would open a further group. Changing the encoding, hash or
    // length would make every stored id read as 0.
    return u"SeenUpTo/"_s +
           QString::fromLatin1(
               QCryptographicHash::hash(core.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

qint64 WindowSettings::seenUpTo(const QString &core) const
{
    return m_store.open()->value(seenKey(core), 0).toLongLong();
}

void WindowSettings::setSeenUpTo(const QString &core, qint64 id)
{
    // Stored without comparing it to the id already there, so a smaller one moves the mark back.
    m_store.open()->setValue(seenKey(core), id);
}
