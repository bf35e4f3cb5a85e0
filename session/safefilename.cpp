/*
 * Writes a name as one file name in two passes. The first takes it character by character,
 * surrogate pairs together, keeps or escapes each, and adds up the UTF-8 bytes. If the sum fits,
 * the pieces are joined as they are. Otherwise the second pass keeps whole pieces from the front
 * and a hash of the original name stands for the rest.
 */
#include "safefilename.h"

#include <QCryptographicHash>
#include <QList>

using namespace Qt::StringLiterals;

namespace {

bool keeps(char32_t c)
{
    // '%', '~' and brackets are not kept, so no name can imitate an escape, the hash mark or
    // "(unnamed)".
    return QChar::isLetterOrNumber(c) || c == u' ' || c == u'-' || c == u'_' || c == u'.';
}

// DOS device names, which Windows reserves in every folder and with any extension.
bool isReserved(QStringView name)
{
    const qsizetype dot = name.indexOf(u'.');
    const QStringView stem = dot < 0 ? name : name.first(dot);
    for (QStringView word : {u"CON", u"PRN", u"AUX", u"NUL"}) {
        if (stem.compare(word, Qt::CaseInsensitive) == 0)
            return true;
    }
    return stem.size() == 4 && stem[3].isDigit() &&
           (stem.first(3).compare(u"COM", Qt::CaseInsensitive) == 0 ||
            stem.first(3).compare(u"LPT", Qt::CaseInsensitive) == 0);
}

QString escaped(QStringView character)
{
    QString out;
    // toUtf8() would put a replacement in place of any lone surrogate, and different names would
    // then coincide; 0xD800 becomes "%uD800".
    if (character.size() == 1 && character[0].isSurrogate())
        return u"%u"_s + QString::number(character[0].unicode(), 16).toUpper();
    for (char b : character.toUtf8())
        out += u'%' + QString::number(uchar(b), 16).toUpper().rightJustified(2, u'0');
    return out;
}

} // namespace

QString safeFileName(QStringView name)
{
    if (name.isEmpty())
        return u"(unnamed)"_s;
    const bool reserved = isReserved(name);
    // Each character of the name as it is written, so that a cut never splits one.
    QList<QString> written;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < name.size();) {
        const bool pair =
            name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate();
        const QStringView character = name.sliced(i, pair ? 2 : 1);
        const char32_t code =
            pair ? QChar::surrogateToUcs4(character[0], character[1]) : character[0].unicode();
        const bool atEdge = i == 0 || i + character.size() == name.size();
        // Thus ".." becomes "%2E%2E", and "con.txt" becomes "%63on.txt", which is no longer
        // reserved.
        const bool escape = (character.size() == 1 && character[0].isSurrogate()) || !keeps(code) ||
                            (atEdge && (code == u'.' || code == u' ')) || (i == 0 && reserved);
        written << (escape ? escaped(character) : character.toString());
        bytes += written.back().toUtf8().size();
        i += character.size();
    }
    if (bytes <= maxFileNameBytes)
        return written.join(QString());

    const QByteArray hash =
        QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    // 200 less '~' and 16 hash digits leaves 183 bytes for pieces.
    const qsizetype room = maxFileNameBytes - 1 - hash.size();
    QString out;
    qsizetype used = 0;
    for (const QString &piece : std::as_const(written)) {
        const qsizetype size = piece.toUtf8().size();
        if (used + size > room)
            break;
        out += piece;
        used += size;
    }
    return out + u'~' + QString::fromLatin1(hash);
}
