/*
 * Checks, against tables of example texts, where web addresses start and end in a log entry, which
 * URL each one opens, and what its hover text says. Each test runs once per row of the table its
 * "_data" partner fills, and the two share nothing but the column names. The hover test gets its
 * URL by way of the link search, so a row there also fails when the search doesn't find exactly
 * one link. Expected results are written out in full instead of being computed, which keeps the
 * cases independent of the code they check.
 */
#include "log/linkfinder.h"
#include "logtext.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Which parts of an entry are links, and what they open.
class TestLinkFinder : public QObject
{
    Q_OBJECT

private slots:
    void findLinks_data();
    void findLinks();
    void hoverText_data();
    void hoverText();
};

void TestLinkFinder::findLinks_data()
{
    QTest::addColumn<QString>("text");
    // Each link as its text, then what it opens.
    QTest::addColumn<QStringList>("links");
    // Runs parallel to "links": entry k here is what link k opens, so both lists of a row need the
    // same length.
    QTest::addColumn<QStringList>("targets");

    const QStringList none;
    // The values are streamed in the order the columns were added. Two empty lists mean that no
    // link may be found.
    auto row = [](const char *name, const QString &text, const QStringList &links,
                  const QStringList &targets) { QTest::newRow(name) << text << links << targets; };
    auto same = [&](const char *name, const QString &text, const QString &link) {
        row(name, text, {link}, {link});
    };

    row("no address", u"<bob> see you at the lobby. ok: 5 min"_s, none, none);
    same("http", u"<bob> look http://a.example/x?y=1&z=2#top now"_s,
         u"http://a.example/x?y=1&z=2#top"_s);
    same("https at the start", u"https://a.example"_s, u"https://a.example"_s);
    // The scheme and host of the target are in lower case, but "/Path" keeps its capital because
    // paths are case-sensitive.
    row("scheme in any case", u"HTTPS://A.Example/Path"_s, {u"HTTPS://A.Example/Path"_s},
        {u"https://a.example/Path"_s});
    row("www opens as https", u"<bob> www.example.org/x"_s, {u"www.example.org/x"_s},
        {u"https://www.example.org/x"_s});
    row("www in any case", u"(WWW.Example.org)"_s, {u"WWW.Example.org"_s},
        {u"https://www.example.org"_s});
    row("two links", u"http://a.example and www.b.example."_s,
        {u"http://a.example"_s, u"www.b.example"_s},
        {u"http://a.example"_s, u"https://www.b.example"_s});
    same("www inside an address is part of it", u"http://www.a.example/www.b"_s,
         u"http://www.a.example/www.b"_s);

    // Only web addresses, and only where a word starts.
    row("javascript", u"javascript:alert(1)"_s, none, none);
    row("file, data, other schemes",
        u"file:///etc/passwd data:text/html,<b>x</b> ftp://a.example mailto:a@b.example"_s, none,
        none);
    row("an address inside a javascript one is only itself",
        u"javascript:open('http://a.example')"_s, {u"http://a.example"_s}, {u"http://a.example"_s});
    row("scheme after a letter", u"xhttp://a.example"_s, none, none);
    row("www after a letter or digit", u"awww.a.example 1www.a.example"_s, none, none);
    // U+1D400 takes two UTF-16 units, so the unit just before "http" is a low surrogate; only the
    // whole code point shows that a letter stands there.
    row("after a letter beyond the first plane", u"\U0001D400http://a.example"_s, none, none);
    same("after a name's bracket", u"<bob>http://a.example"_s, u"http://a.example"_s);
    row("http alone", u"http:// and https://"_s, none, none);
    row("www alone", u"www. www.. www"_s, none, none);
    row("no host", u"http://. http:///x http://:80/"_s, none, none);
    // Ports end at 65535, so 99999 makes the whole address invalid; it isn't shortened to a valid
    // one.
    row("not an address", u"http://a.example:99999/"_s, none, none);
    // A browser and Qt would open two different hosts.
    row("a backslash before a user part", u"https://good.example\\@evil.example/x"_s, none, none);
    row("a backslash in the path", u"https://a.example/x\\y"_s, none, none);
    row("a user part", u"https://good.example@evil.example/x"_s, none, none);
    row("a user part and a password", u"http://me:pw@a.example/"_s, none, none);
    row("www with a user part", u"www.good.example@evil.example"_s, none, none);
    // An @ names a user only before the first slash, question mark or hash after the host part;
    // later it is plain text.
    same("an @ in the path", u"https://a.example/@bob/post"_s, u"https://a.example/@bob/post"_s);
    same("an @ in the query", u"https://a.example/?to=me@b.example"_s,
         u"https://a.example/?to=me@b.example"_s);

    // Where an address ends.
    same("emote", u"<bob hi http://a.example/>"_s, u"http://a.example/"_s);
    same("trailing punctuation", u"http://a.example/x.,;:!?'\""_s, u"http://a.example/x"_s);
    // Two characters go from the end: the full stop, then the bracket, which has no partner inside
    // the address.
    same("closing bracket without its opening one", u"(see http://a.example/x)."_s,
         u"http://a.example/x"_s);
    same("bracket with its opening one", u"https://en.example.org/wiki/Foo_(bar)"_s,
         u"https://en.example.org/wiki/Foo_(bar)"_s);
    // One opening bracket stands against two closing ones, so just the last is dropped.
    same("both", u"(https://en.example.org/wiki/Foo_(bar))"_s,
         u"https://en.example.org/wiki/Foo_(bar)"_s);
    same("square brackets", u"[http://[::1]:8080/x]"_s, u"http://[::1]:8080/x"_s);
    same("punctuation inside stays", u"http://a.example/a.b,c!d"_s, u"http://a.example/a.b,c!d"_s);
    same("blank", u"http://a.example/x\u00a0y"_s, u"http://a.example/x"_s);
    same("control", u"http://a.example/x\u0001y"_s, u"http://a.example/x"_s);
    same("bidirectional control", u"http://a.example/x\u202eyz"_s, u"http://a.example/x"_s);
    same("line break", u"http://a.example/x\r\ny"_s, u"http://a.example/x"_s);
    same("paragraph separator", u"http://a.example/x\u2029y"_s, u"http://a.example/x"_s);

    // The target is given in encoded form: Punycode for the host, percent-encoded UTF-8 for the
    // path.
    row("host beyond ASCII", u"see http://b\u00fccher.example/caf\u00e9"_s,
        {u"http://b\u00fccher.example/caf\u00e9"_s}, {u"http://xn--bcher-kva.example/caf%C3%A9"_s});
}

// The links of a text, each one's target the text it is shown as; the same links whether the
// text is as it came or as the log shows its controls.
void TestLinkFinder::findLinks()
{
    QFETCH(QString, text);
    QFETCH(QStringList, links);
    QFETCH(QStringList, targets);

    // The leading :: is needed, since the test method of the same name hides the free function.
    const QList<Link> found = ::findLinks(text);
    QStringList shown;
    for (const Link &link : found) {
        shown << text.sliced(link.from, link.length);
        const QString scheme = link.target.scheme();
        QVERIFY(scheme == u"http"_s || scheme == u"https"_s);
    }
    QCOMPARE(shown, links);
    // Must come before the loop: a mismatch returns here, so targets[k] can't run past the end.
    QCOMPARE(found.size(), targets.size());
    for (qsizetype k = 0; k < found.size(); ++k)
        QCOMPARE(found[k].target, QUrl::fromEncoded(targets[k].toUtf8()));
    QCOMPARE(::findLinks(shownOnOneLine(text)), found);
}

void TestLinkFinder::hoverText_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("hover");

    QTest::newRow("ASCII") << u"https://a.example/x?y#z"_s
                           << u"Opens a.example\nhttps://a.example/x?y#z"_s;
    QTest::newRow("a host of one script beyond ASCII, as it reads")
        << u"https://b\u00fccher.de/caf\u00e9"_s
        << u"Opens b\u00fccher.de\nhttps://b\u00fccher.de/caf\u00e9"_s;
    QTest::newRow("a host of one script, not Latin")
        << u"https://\u043f\u0440\u0438\u043c\u0435\u0440.\u0440\u0444/"_s
        << u"Opens \u043f\u0440\u0438\u043c\u0435\u0440.\u0440\u0444\n"
           "https://\u043f\u0440\u0438\u043c\u0435\u0440.\u0440\u0444/"_s;
    // A Cyrillic 'а' in place of the Latin one.
    QTest::newRow("look-alike host, in ASCII")
        << u"https://\u0430pple.com/"_s << u"Opens xn--pple-43d.com\nhttps://xn--pple-43d.com/"_s;
    // Each label is of one script, yet the host mixes Cyrillic and Latin, so the whole of it is
    // shown in ASCII.
    QTest::newRow("a host of two scripts, one in each label")
        << u"https://\u043f\u0440\u0438\u043c\u0435\u0440.com/"_s
        << u"Opens xn--e1afmkfd.com\nhttps://xn--e1afmkfd.com/"_s;
    QTest::newRow("port") << u"http://b\u00fccher.de:8080/"_s
                          << u"Opens b\u00fccher.de\nhttp://b\u00fccher.de:8080/"_s;
    QTest::newRow("an address of IPv6")
        << u"http://[::1]:8080/x"_s << u"Opens [::1]\nhttp://[::1]:8080/x"_s;
    // %E2%80%AE is U+202E, which would turn the text after it right to left; the hover text has
    // U+FFFD in its place.
    QTest::newRow("encoded override") << u"http://a.example/%E2%80%AEtxt.exe"_s
                                      << u"Opens a.example\nhttp://a.example/\ufffdtxt.exe"_s;
}

void TestLinkFinder::hoverText()
{
    QFETCH(QString, link);
    QFETCH(QString, hover);

    const QList<Link> found = ::findLinks(link);
    // Also guards front(), which must not be called on an empty list.
    QCOMPARE(found.size(), 1);
    QCOMPARE(linkHoverText(found.front().target), hover);
}

QTEST_APPLESS_MAIN(TestLinkFinder)
#include "tst_linkfinder.moc"
