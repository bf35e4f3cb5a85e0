#include "log/linkfinder.h"

#include "logtext.h"

#include <QCoreApplication>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

char16_t asciiLower(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
}

// Whether text holds word, in lower-case ASCII, at at, letters in any case.
bool holdsAt(QStringView text, qsizetype at, QLatin1StringView word)
{
    if (at < 0 || at + word.size() > text.size())
        return false;
    for (qsizetype k = 0; k < word.size(); ++k) {
        if (asciiLower(text[at + k]) != char16_t(word[k].unicode()))
            return false;
    }
    return true;
}

// An address starts the text or follows a character that is not a letter or digit.
bool startsAWord(QStringView text, qsizetype at)
{
    if (at == 0)
        return true;
    char32_t before = text[at - 1].unicode();
    if (QChar::isLowSurrogate(before) && at >= 2 && text[at - 2].isHighSurrogate())
        before = QChar::surrogateToUcs4(text[at - 2], text[at - 1]);
    return !QChar::isLetterOrNumber(before);
}

// Where an address stops: a blank, a control or format character (a bidirectional control
// among them), a break, or a symbol the log shows in place of one of those.
bool endsAddress(QChar c)
{
    const char16_t u = c.unicode();
    if (u > 0x20 && u < 0x7f)
        return false;
    if (c.isSpace() || (u >= 0x2400 && u <= 0x243f) || u == 0x21b5 || u == 0x00b6 || u == 0xfffd)
        return true;
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return u == 0xfdd0 || u == 0xfdd1;
    }
}

// The end of the address that starts at from: the run up to where it stops, less what trails
// it and is not part of it.
qsizetype addressEnd(QStringView text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && !endsAddress(text[end]))
        ++end;
    while (end > from) {
        const QChar last = text[end - 1];
        if (QLatin1StringView(".,;:!?'\"").contains(last)) {
            --end;
            continue;
        }
        QChar opening;
        if (last == u')')
            opening = u'(';
        else if (last == u']')
            opening = u'[';
        else if (last == u'>')
            opening = u'<';
        else
            break;
        const QStringView run = text.sliced(from, end - from);
        if (run.count(opening) >= run.count(last))
            break;
        --end;
    }
    return end;
}

// Whether the authority at the start of an address (up to its path, query or fragment) has a
// user part, an '@' before the host.
bool hasUserPart(QStringView afterScheme)
{
    for (const QChar c : afterScheme) {
        if (c == u'/' || c == u'?' || c == u'#')
            return false;
        if (c == u'@')
            return true;
    }
    return false;
}

// The link shown as text[from, end) if it is a web address with a host: prefixLength
// characters of "http://", "https://" or "www." and at least one after them.
bool addLink(QStringView text, qsizetype from, qsizetype end, qsizetype prefixLength, bool www,
             QList<Link> &links)
{
    if (end - from <= prefixLength)
        return false;
    const QStringView shown = text.sliced(from, end - from);
    // A browser reads "https://good.example\@evil.example" as good.example, Qt as evil.example:
    // an address with a backslash, or a user part before its host, would not open what it
    // reads as.
    if (shown.contains(u'\\') || hasUserPart(shown.sliced(www ? 0 : prefixLength)))
        return false;
    QUrl target(www ? u"https://"_s.append(shown) : shown.toString());
    if (!target.isValid() || target.host().isEmpty() || !target.userInfo().isEmpty())
        return false;
    links.append(Link{from, end - from, std::move(target)});
    return true;
}

} // namespace

// Each candidate is found from the one character an address cannot do without: the ':' of
// "http://" or the '.' of "www.", each with Qt's vectorised search.
QList<Link> findLinks(QStringView text)
{
    QList<Link> links;
    qsizetype colon = text.indexOf(u':');
    qsizetype dot = text.indexOf(u'.');
    qsizetype from = 0; // no link starts before this
    while (colon >= 0 || dot >= 0) {
        const bool atColon = colon >= 0 && (dot < 0 || colon < dot);
        const qsizetype mark = atColon ? colon : dot;
        // Where the address would start, and the length of its "http://", "https://" or "www.".
        qsizetype start = -1;
        qsizetype prefixLength = 0;
        if (atColon && holdsAt(text, mark + 1, "//"_L1)) {
            const bool secure = holdsAt(text, mark - 5, "https"_L1);
            if (secure || holdsAt(text, mark - 4, "http"_L1)) {
                start = mark - (secure ? 5 : 4);
                prefixLength = secure ? 8 : 7;
            }
        } else if (!atColon && holdsAt(text, mark - 3, "www"_L1)) {
            start = mark - 3;
            prefixLength = 4;
        }
        qsizetype next = mark + 1;
        if (start >= from && startsAWord(text, start) &&
            addLink(text, start, addressEnd(text, start), prefixLength, !atColon, links))
            next = from = links.back().from + links.back().length;
        if (colon >= 0 && colon < next)
            colon = text.indexOf(u':', next);
        if (dot >= 0 && dot < next)
            dot = text.indexOf(u'.', next);
    }
    return links;
}

QString shownHost(const QUrl &target)
{
    const QByteArray ace = QUrl::toAce(target.host());
    // An address such as an IPv6 one has no ACE form: it is all ASCII as it is.
    if (ace.isEmpty())
        return target.host().contains(u':') ? u'[' + target.host() + u']' : target.host();
    const QString host = QUrl::fromAce(ace, QUrl::IgnoreIDNWhitelist);
    // Letters of one script read as they are; of two, a look-alike may hide among them.
    std::optional<QChar::Script> script;
    bool mixed = false;
    for (const char32_t c : host.toUcs4()) {
        const QChar::Script of = QChar::script(c);
        if (of == QChar::Script_Common || of == QChar::Script_Inherited ||
            of == QChar::Script_Unknown)
            continue;
        if (script && *script != of)
            mixed = true;
        script = of;
    }
    return mixed ? QString::fromLatin1(ace) : host;
}

QString linkHoverText(const QUrl &target)
{
    const QString host = shownHost(target);
    QString address = target.scheme() + u"://"_s + host;
    if (target.port() != -1)
        address += u':' + QString::number(target.port());
    address += target.toDisplayString(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    return shownOnOneLine(QCoreApplication::translate("LinkFinder", "Opens %1").arg(host)) + u'\n' +
           shownOnOneLine(address);
}
