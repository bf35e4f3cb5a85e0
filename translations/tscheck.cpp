/*
 * Streams through a .ts file, gathers each message into a Message and checks it when its element
 * ends, since only then are its source and all its forms known. The context name is remembered
 * from before the messages and put in front of each problem. An XML error replaces whatever was
 * found up to then.
 */
#include "tscheck.h"

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// A plain message has one entry in forms, a numerus message one for each plural form. An empty
// type means the translation carries no mark.
struct Message
{
    QString context;
    QString source;
    bool numerus = false;
    QString type;
    QStringList forms;
};

// %1 to %99, and %n: what a translation must keep of its source.
QSet<QString> placeholders(const QString &text)
{
    static const QRegularExpression mark(u"%(?:[1-9][0-9]?|n)"_s);
    // As a set it ignores order and repetition: "%2 of %1" matches "%1 of %2", and a second %1
    // makes no difference.
    QSet<QString> found;
    for (const QRegularExpressionMatch &match : mark.globalMatch(text))
        found.insert(match.captured());
    return found;
}

// An access key: & before a letter or digit; && is an ampersand.
int accessKeys(const QString &text)
{
    int keys = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        // Skips both characters of the pair, so the second & cannot pass for an access key: "Save
        // && E&xit" has one.
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        if (text[i + 1].isLetterOrNumber())
            ++keys;
    }
    return keys;
}

// Keeps a problem on one line: line breaks are written as \n first, then a text over 60 characters
// is cut to 57 plus three dots.
QString quoted(const QString &text)
{
    QString shown = text;
    shown.replace(u'\n', u"\\n"_s);
    if (shown.size() > 60)
        shown = shown.left(57) + u"..."_s;
    return u'"' + shown + u'"';
}

QStringList check(const Message &m)
{
    const QString where = m.context + u": "_s + quoted(m.source) + u": "_s;
    if (m.type == u"vanished"_s || m.type == u"obsolete"_s)
        return {};
    if (m.forms.isEmpty() || std::all_of(m.forms.cbegin(), m.forms.cend(),
                                         [](const QString &form) { return form.isEmpty(); }))
        return {where + u"not translated"_s};
    QStringList found;
    // An unfinished message that has text is still checked further, so it can give several
    // problems.
    if (m.type == u"unfinished"_s)
        found << where + u"marked unfinished"_s;
    QSet<QString> wanted = placeholders(m.source);
    // A plural's form may name its count in words ("eine Zeile").
    if (m.numerus)
        wanted.remove(u"%n"_s);
    for (qsizetype i = 0; i < m.forms.size(); ++i) {
        const QString &form = m.forms[i];
        const QString which = m.numerus ? u"plural form %1 "_s.arg(i + 1) : QString();
        if (form.isEmpty()) {
            found << where + which + u"empty"_s;
            continue;
        }
        QSet<QString> has = placeholders(form);
        if (m.numerus)
            has.remove(u"%n"_s);
        // Compares whole sets, so a placeholder added is reported as well as one dropped.
        if (has != wanted)
            found << where + which + u"keeps other placeholders than its source"_s;
        if (accessKeys(form) != accessKeys(m.source))
            found << where + which + u"has another number of access keys (&) than its source"_s;
    }
    return found;
}

} // namespace

QStringList TsCheck::problems(QIODevice &ts)
{
    QXmlStreamReader xml(&ts);
    QStringList found;
    QString context;
    Message message;
    bool inMessage = false;
    bool sawTs = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            if (xml.isEndElement() && xml.name() == "message"_L1 && inMessage) {
                found << check(message);
                inMessage = false;
            }
            continue;
        }
        const QStringView name = xml.name();
        if (name == "TS"_L1) {
            sawTs = true;
        } else if (name == "name"_L1 && !inMessage) {
            context = xml.readElementText();
        } else if (name == "message"_L1) {
            // Starting from a new Message keeps the forms and type of the one before out of this
            // one.
            message =
                Message{context, {}, xml.attributes().value("numerus"_L1) == "yes"_L1, {}, {}};
            inMessage = true;
        } else if (name == "source"_L1 && inMessage) {
            message.source = xml.readElementText();
        } else if (name == "translation"_L1 && inMessage) {
            message.type = xml.attributes().value("type"_L1).toString();
            // A plural's translation holds numerusform elements, on which readElementText() would
            // raise an error; the loop reads them one by one instead.
            if (!message.numerus)
                message.forms << xml.readElementText();
        } else if (name == "numerusform"_L1 && inMessage) {
            message.forms << xml.readElementText();
        }
    }
    if (xml.hasError())
        return {u"not a translation that can be read: %1 (line %2)"_s.arg(xml.errorString())
                    .arg(xml.lineNumber())};
    if (!sawTs)
        return {u"not a translation: no <TS> in it"_s};
    return found;
}
