// From the gateway's bytes to the chat log's text box: the receive side hands its entries to
// the window's log (ChatLog, as the window does: one flush per arrival and one before a name
// box, each entry marked as the session marks it), and what the text box then holds is read back as
// its own blocks and lines. Whatever the gateway sends, each entry is one block that lays out as
// one line, and each character of it is there as it came, or, where the text box would break or
// hide it, a font would draw nothing for it or it would change the direction of the text around it,
// as a visible symbol (a message keeps its joiners and variation selectors); a character carries at
// most three combining marks. The log is styled as the window's is: each block keeps its entry's
// kind and name, is laid out as one line in the formats of its entry, every format lies within its
// text, and every link it shows is an http or https address whose target is exactly its text, with
// no backslash and no user part.

#include "fuzzcheck.h"
#include "fuzzinput.h"
#include "gatewayreader.h"
#include "log/chatlog.h"
#include "log/linkfinder.h"
#include "log/logbox.h"
#include "log/logstyles.h"
#include "logtext.h"
#include "mention.h"
#include "recordingview.h"
#include "textlines.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>

#include <unicode/uchar.h>

#include <bitset>
#include <cstdint>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The window's side of the receive path, reduced to its log.
class LogView : public ChatView
{
public:
    explicit LogView(LogBox *box) : m_log(box) {}

    void ShowTxt(const QString &strTxt, const EntryInfo &info) override
    {
        m_log.append(strTxt, info, entryMarks(strTxt, info, m_name));
        if (!m_inArrival)
            m_log.flush();
    }
    // The log up to the name, as the window shows it before the name's box.
    void nameAssigned(const QString &name) override
    {
        m_name = name;
        m_log.flush();
    }
    void beginArrival() override { m_inArrival = true; }
    void endArrival() override
    {
        m_inArrival = false;
        m_log.flush();
    }

    ChatLog &log() { return m_log; }

private:
    ChatLog m_log;
    QString m_name;
    bool m_inArrival = false;
};

// What Unicode says of a character, asked of ICU.
bool isDefaultIgnorable(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

bool isMark(char32_t c)
{
    const int type = u_charType(UChar32(c));
    return type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK ||
           type == U_ENCLOSING_MARK;
}

char32_t codePointAt(QStringView text, qsizetype at, qsizetype &units)
{
    units = 1;
    if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
        units = 2;
        return QChar::surrogateToUcs4(text[at], text[at + 1]);
    }
    return text[at].unicode();
}

struct Box
{
    QApplication *app = nullptr;
    LogBox *edit = nullptr;
    // The UTF-16 units that the text box itself breaks a block or a line at, or drops, asked
    // of the text box one by one: what appendForLog has to show otherwise.
    std::bitset<0x10000> breaks;
};

Box &box()
{
    static Box b = [] {
        Box made;
        static int argc = 1;
        static char name[] = "fuzz_logbox";
        static char *argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        made.app = new QApplication(argc, argv);
        QLocale::setDefault(QLocale::c());
        made.edit = new LogBox;
        made.edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        made.edit->setUndoRedoEnabled(false);
        QTextDocument *doc = made.edit->document();
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (c >= 0xd800 && c <= 0xdfff)
                continue;
            const QString probe = u'a' + QString(QChar(char16_t(c))) + u'b';
            doc->clear();
            QTextCursor(doc).insertText(probe);
            made.breaks[c] = doc->blockCount() != 1 || doc->begin().text() != probe ||
                             linesInTheBox(doc->begin()) != 1;
        }
        doc->clear();
        return made;
    }();
    return b;
}

// Each character of an entry, read along with what the text box shows of it: there as it came,
// or, where the text box would break or hide it, a font would draw nothing for it, or it would
// change the direction of the text around it, as one visible symbol; in a message the joiners
// and variation selectors stay. A character carries at most three combining marks; those after
// them are not shown.
void checkShown(QStringView entry, QStringView shown, const EntryInfo &info, const struct Box &b);

// The properties of a styled block: laid out, it is one line; its formats lie within its text;
// it keeps the kind its entry was made with and where the name stands; each link it shows is
// an http or https address whose target is its text, in the link format.
void checkStyled(const QTextBlock &block, QStringView entry, const EntryInfo &info,
                 qsizetype stampLength, const LogStyles &styles)
{
    const std::optional<EntryState> state = EntryState::unpacked(block.userState());
    FUZZ_CHECK(state && state->kind == info.kind);
    if (info.nameLength > 0 && stampLength + info.nameFrom <= EntryState::maxNameFrom) {
        // Where the name stands as shown, which may be shorter than the name sent.
        const QString name = shownOnOneLine(info.name(entry));
        FUZZ_CHECK(state->nameFrom == stampLength + info.nameFrom &&
                   state->nameLength == name.size() &&
                   block.text().mid(state->nameFrom, state->nameLength) == name);
    }

    const QString text = block.text();
    block.document()->documentLayout()->blockBoundingRect(block);
    const QTextLayout *layout = block.layout();
    FUZZ_CHECK(layout->lineCount() == 1);
    const QList<QTextLayout::FormatRange> formats = layout->formats();
    FUZZ_CHECK(!formats.isEmpty());
    for (const QTextLayout::FormatRange &range : formats)
        FUZZ_CHECK(range.start >= 0 && range.length >= 0 &&
                   range.start + range.length <= text.size());

    for (const Link &link : findLinks(text)) {
        const QString shown = text.mid(link.from, link.length);
        const bool www = shown.startsWith(u"www."_s, Qt::CaseInsensitive);
        FUZZ_CHECK(link.target == QUrl(www ? u"https://"_s + shown : shown));
        const QString scheme = link.target.scheme();
        FUZZ_CHECK(scheme == u"http"_s || scheme == u"https"_s);
        FUZZ_CHECK(!link.target.host().isEmpty());
        // Nothing a browser would read as another host: no backslash, no user part.
        FUZZ_CHECK(!shown.contains(u'\\') && link.target.userInfo().isEmpty());
        FUZZ_CHECK(std::any_of(formats.begin(), formats.end(), [&](const auto &range) {
            return range.start == link.from && range.length == link.length &&
                   range.format == styles.linkFormat();
        }));
    }
}

void checkShown(QStringView entry, QStringView shown, const EntryInfo &info, const Box &b)
{
    qsizetype at = 0;
    int marks = 0;
    for (qsizetype from = 0; from < entry.size();) {
        qsizetype units = 0;
        const char32_t c = codePointAt(entry, from, units);
        const bool inName = from >= info.nameFrom && from < info.nameFrom + info.nameLength;
        const bool keptInMessage =
            c == 0x200c || c == 0x200d || u_hasBinaryProperty(UChar32(c), UCHAR_VARIATION_SELECTOR);
        const bool breaks = c < 0x10000 && b.breaks[c];
        const bool hidden = (c < 0x20 && c != u'\t') || c == 0x7f ||
                            (isDefaultIgnorable(c) && (inName || !keptInMessage));
        from += units;
        if (!breaks && !hidden && isMark(c) && ++marks > 3)
            continue; // not shown
        if (breaks || hidden || !(isMark(c) || isDefaultIgnorable(c)))
            marks = 0;
        FUZZ_CHECK(at < shown.size());
        qsizetype shownUnits = 0;
        const char32_t s = codePointAt(shown, at, shownUnits);
        at += shownUnits;
        if (s == c) {
            FUZZ_CHECK(!breaks && !hidden);
        } else {
            FUZZ_CHECK(breaks || hidden);
            FUZZ_CHECK(shownUnits == 1 && !b.breaks[s] && QChar::isPrint(s) &&
                       !isDefaultIgnorable(s));
        }
    }
    FUZZ_CHECK(at == shown.size());
}

} // namespace

// The font configuration library keeps the fallback fonts that laying out a new script
// loads, where the leak checker cannot see them kept; every other leak still counts.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    box();
    return 0;
}

// The input as fuzzinput.h reads it; bit 5 of the control turns timestamps on.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<FuzzInput> input = readFuzzInput(data, size);
    if (!input)
        return 0;
    const bool stamped = input->control & 0x20;
    Box &b = box();
    b.edit->clear();

    // The entries the receive path makes of the stream (its own target checks them), and the
    // same stream into the text box.
    RecordingView recorded;
    LogView view(b.edit);
    view.log().setTimestamps(stamped);
    GatewayReader toRecord, toBox;
    feedInArrivals(
        toRecord, input->stream, input->sizes, input->closes, [&] { toRecord.readLines(recorded); },
        [] {});
    feedInArrivals(
        toBox, input->stream, input->sizes, input->closes, [&] { toBox.readLines(view); }, [] {});

    QStringList entries = recorded.log.split(u"\r\n"_s);
    FUZZ_CHECK(entries.last().isEmpty()); // every entry ends with CR LF
    entries.removeLast();
    const QTextDocument *doc = b.edit->document();
    FUZZ_CHECK(doc->blockCount() == entries.size() + 1);

    FUZZ_CHECK(recorded.infos.size() == entries.size());
    QTextBlock block = doc->begin();
    for (qsizetype k = 0; k < entries.size(); ++k) {
        const QString &entry = entries[k];
        QString shown = block.text();
        if (stamped) {
            // "[HH:MM] " in the C locale the target runs in, in front of every entry: even an
            // empty one has its CR LF.
            FUZZ_CHECK(shown.size() >= 8 && shown.startsWith(u'[') &&
                       shown.sliced(6, 2) == u"] "_s);
            shown.remove(0, 8);
        }
        checkShown(entry, shown, recorded.infos[k], b);
        checkStyled(block, entry, recorded.infos[k], stamped ? 8 : 0, view.log().styles());
        block = block.next();
    }
    FUZZ_CHECK(block.isValid() && block.text().isEmpty() && !block.next().isValid());
    return 0;
}
