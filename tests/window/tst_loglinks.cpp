#include "log/chatlog.h"
#include "log/logbox.h"
#include "testbot.h"

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QMenu>
#include <QTextBlock>
#include <QTimer>
#include <QToolTip>

using namespace Qt::StringLiterals;

// Links in the log, through the window: what a click opens and what it does not, what hovering
// shows and what the context menu copies.
class TestLogLinks : public QObject
{
    Q_OBJECT

private slots:
    void clicks_data();
    void clicks();
    void hoverShowsTheTarget_data();
    void hoverShowsTheTarget();
    void contextMenuCopiesTheAddress();
};

namespace {

// A window whose log holds one entry, with the links it opens recorded.
struct OneEntry : BotFixture
{
    LogBox *box = nullptr;
    QList<QUrl> opened;

    bool setUp(const QString &entry)
    {
        if (!showActive(bot))
            return false;
        box = qobject_cast<LogBox *>(bot.txtChat());
        box->setLinkOpener([this](const QUrl &url) { opened << url; });
        bot.ShowTxt(entry + u"\r\n"_s);
        return true;
    }

    // The middle of the character at column of the entry, in the viewport.
    QPoint at(int column) const
    {
        QTextCursor from(box->document());
        from.setPosition(column);
        QTextCursor to(box->document());
        to.setPosition(column + 1);
        const QRect a = box->cursorRect(from);
        const QRect b = box->cursorRect(to);
        return QPoint((a.x() + b.x()) / 2, a.center().y());
    }
    QPoint atText(const QString &text) const
    {
        return at(int(box->document()->firstBlock().text().indexOf(text)) + 1);
    }
};

} // namespace

void TestLogLinks::clicks_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("click"); // what the user does, and where
    QTest::addColumn<QString>("opens");

    const QString talk = u"<zoe> see https://example.org/patch?v=2 now"_s;
    QTest::newRow("a click on the link")
        << talk << u"click example"_s << u"https://example.org/patch?v=2"_s;
    QTest::newRow("on its first character")
        << talk << u"click https"_s << u"https://example.org/patch?v=2"_s;
    QTest::newRow("www opens as https") << u"<zoe> go to www.example.net/x."_s << u"click example"_s
                                        << u"https://www.example.net/x"_s;
    QTest::newRow("in brackets") << u"<zoe> (see http://a.example/b_(c)) ok"_s
                                 << u"click a.example"_s << u"http://a.example/b_(c)"_s;
    QTest::newRow("an emote's closing bracket stays out")
        << u"<bob waves at www.example.org>"_s << u"click example"_s
        << u"https://www.example.org"_s;
    QTest::newRow("a drag over it selects") << talk << u"drag example"_s << QString();
    QTest::newRow("a click on the text beside it") << talk << u"click see"_s << QString();
    QTest::newRow("a click past the line's end")
        << u"<zoe> https://example.org/end"_s << u"click past the end"_s << QString();
    QTest::newRow("a click that ends a selection")
        << talk << u"select, click example"_s << QString();
    QTest::newRow("a click with Shift") << talk << u"shift-click example"_s << QString();
    QTest::newRow("file is no link")
        << u"<zoe> file:///etc/passwd"_s << u"click etc"_s << QString();
    QTest::newRow("javascript is no link")
        << u"<zoe> javascript:alert(1)//http"_s << u"click alert"_s << QString();
    // Read as good.example, it would open evil.example.
    QTest::newRow("a backslash and a user part are no link")
        << u"<zoe> https://good.example\\@evil.example/x"_s << u"click good"_s << QString();
}

// A link opens on a click of its own characters that moved less than the drag distance and
// found nothing selected; what opens is the text shown.
void TestLogLinks::clicks()
{
    QFETCH(QString, entry);
    QFETCH(QString, click);
    QFETCH(QString, opens);

    OneEntry f;
    QVERIFY(f.setUp(entry));
    QWidget *view = f.box->viewport();
    const QString where = click.section(u' ', -1);
    const QPoint point =
        where == u"end"_s ? QPoint(view->width() - 10, f.at(6).y()) : f.atText(where);
    if (click.startsWith(u"select"_s)) {
        f.box->selectAll();
        QVERIFY(f.box->textCursor().hasSelection());
    }
    if (click.startsWith(u"drag"_s)) {
        QTest::mousePress(view, Qt::LeftButton, {}, point);
        QTest::mouseMove(view, point + QPoint(QApplication::startDragDistance() + 8, 0));
        QTest::mouseRelease(view, Qt::LeftButton, {},
                            point + QPoint(QApplication::startDragDistance() + 8, 0));
        QVERIFY(f.box->textCursor().hasSelection());
    } else if (click.startsWith(u"shift"_s)) {
        QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, point);
    } else {
        QTest::mouseClick(view, Qt::LeftButton, {}, point);
    }
    QCOMPARE(f.opened.size(), opens.isEmpty() ? 0 : 1);
    if (!opens.isEmpty()) {
        QCOMPARE(f.opened[0], QUrl(opens));
        // The link at that point is the text shown, with "https://" before "www.".
        const std::optional<Link> link = f.bot.chatLog().linkAt(point);
        QVERIFY(link);
        const QString shown = f.box->document()->firstBlock().text().mid(link->from, link->length);
        QCOMPARE(link->target.toString(),
                 shown.startsWith(u"www."_s) ? u"https://"_s + shown : shown);
    }
    if (click.startsWith(u"select"_s))
        QVERIFY(!f.box->textCursor().hasSelection());
}

void TestLogLinks::hoverShowsTheTarget_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("on");
    QTest::addColumn<QString>("shown");

    QTest::newRow("an address") << u"<zoe> https://example.org/a?b=1"_s << u"example"_s
                                << u"Opens example.org\nhttps://example.org/a?b=1"_s;
    QTest::newRow("a host beyond ASCII as it reads")
        << u"<zoe> https://bücher.example/ä"_s << u"example"_s
        << u"Opens bücher.example\nhttps://bücher.example/ä"_s;
    QTest::newRow("a look-alike host in punycode")
        << u"<zoe> https://\u0430pple.com/x"_s << u"pple"_s
        << u"Opens xn--pple-43d.com\nhttps://xn--pple-43d.com/x"_s;
    // Angle brackets are shown encoded, and what could still read as markup stays text.
    QTest::newRow("markup stays text")
        << u"<zoe> https://example.org/<b>x</b>"_s << u"example"_s
        << u"Opens example.org\nhttps://example.org/%3Cb%3Ex%3C/b%3E"_s;
    QTest::newRow("an entity stays text")
        << u"<zoe> https://example.org/?q=x&amp;y"_s << u"example"_s
        << u"Opens example.org\nhttps://example.org/?q=x&amp;y"_s;
    QTest::newRow("beside a link, nothing")
        << u"<zoe> see https://example.org"_s << u"see"_s << QString();
}

void TestLogLinks::hoverShowsTheTarget()
{
    QFETCH(QString, entry);
    QFETCH(QString, on);
    QFETCH(QString, shown);

    OneEntry f;
    QVERIFY(f.setUp(entry));
    const QPoint point = f.atText(on);
    QHelpEvent help(QEvent::ToolTip, point, f.box->viewport()->mapToGlobal(point));
    QCoreApplication::sendEvent(f.box->viewport(), &help);
    if (shown.isEmpty()) {
        QVERIFY(!QToolTip::isVisible() || QToolTip::text().isEmpty());
        return;
    }
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), Qt::convertFromPlainText(shown));
    QToolTip::hideText();
}

// The context menu on a link begins with "Open Link", which opens the target, and then "Copy
// Link Address", which copies it; beside a link it is the text box's own.
void TestLogLinks::contextMenuCopiesTheAddress()
{
    OneEntry f;
    QVERIFY(f.setUp(u"<zoe> see www.example.org/docs now"_s));
    QList<QUrl> &opened = f.opened;
    QStringList items;
    const auto openMenuAt = [&](QPoint point, int pick) {
        items.clear();
        QTimer::singleShot(0, this, [&, pick] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction *action : menu->actions())
                items << action->text();
            if (pick >= 0 && pick < menu->actions().size())
                menu->actions().at(pick)->trigger();
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                                f.box->viewport()->mapToGlobal(point));
        QCoreApplication::sendEvent(f.box->viewport(), &event);
        // The menu pops up and the event loop goes on meanwhile.
        QTRY_VERIFY(!items.isEmpty() && !QApplication::activePopupWidget());
    };

    openMenuAt(f.atText(u"example"_s), 0);
    QCOMPARE(items.mid(0, 2), (QStringList{u"&Open Link"_s, u"Copy Link Address"_s}));
    QCOMPARE(opened, QList<QUrl>{QUrl(u"https://www.example.org/docs"_s)});
    QGuiApplication::clipboard()->clear();
    openMenuAt(f.atText(u"example"_s), 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"https://www.example.org/docs"_s);
    QCOMPARE(opened.size(), 1);

    openMenuAt(f.atText(u"see"_s), -1);
    QVERIFY(!items.isEmpty());
    QVERIFY(!items.contains(u"&Open Link"_s));
    QVERIFY(!items.contains(u"Copy Link Address"_s));
    // The user may go on following once the menu is gone.
    QVERIFY(f.bot.chatLog().isFollowing());
}

QUORREL_WINDOW_TEST_MAIN(TestLogLinks)
#include "tst_loglinks.moc"
