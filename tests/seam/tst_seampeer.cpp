#include "frame.h"
#include "localpipe.h"
#include "seampeer.h"

#include <QEventLoop>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <memory>
#include <sys/socket.h>

using namespace Qt::StringLiterals;

// One side of a link, over a socket pair, against a well-behaved peer and against raw bytes
// that break each of the seam's rules.
class TestSeamPeer : public QObject
{
    Q_OBJECT

private slots:
    void hellosExchanged_data();
    void hellosExchanged();
    void aHelloHeardBeforeTheStartStands_data();
    void aHelloHeardBeforeTheStartStands();
    void anotherVersionMayOnlyStop();
    void dropped_data();
    void dropped();
    void framesComeOneAtATime_data();
    void framesComeOneAtATime();
    void aPeerThatStopsReadingIsDropped();
    void aFloodOfFramesLeavesTheEventLoopItsTurns();
    void theOtherSideGoingAwayIsALoss_data();
    void theOtherSideGoingAwayIsALoss();
};

namespace {

constexpr int shortHelloMsec = 200;

// The two ends of a link: a socket pair, or the pipe a window runs its own session through.
struct Pair
{
    std::unique_ptr<QIODevice> oursDevice;
    std::unique_ptr<QIODevice> theirsDevice;
    QIODevice &ours() { return *oursDevice; }
    QIODevice &theirs() { return *theirsDevice; }
};

std::unique_ptr<Pair> socketPair(bool pipe = false)
{
    auto pair = std::make_unique<Pair>();
    if (pipe) {
        auto [a, b] = LocalPipe::pair();
        pair->oursDevice = std::move(a);
        pair->theirsDevice = std::move(b);
        return pair;
    }
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return nullptr;
    auto a = std::make_unique<QLocalSocket>();
    auto b = std::make_unique<QLocalSocket>();
    a->setSocketDescriptor(fds[0]);
    b->setSocketDescriptor(fds[1]);
    pair->oursDevice = std::move(a);
    pair->theirsDevice = std::move(b);
    return pair;
}

void addDevices()
{
    QTest::addColumn<bool>("pipe");
    QTest::newRow("a socket pair") << false;
    QTest::newRow("the pipe within one process") << true;
}

Hello helloOf(Hello::Role role, QStringList features = {}, int version = Hello::currentVersion)
{
    Hello hello;
    hello.role = role;
    hello.program = role == Hello::Role::Core ? u"quorrel-core test"_s : u"quorrel test"_s;
    hello.features = std::move(features);
    hello.version = version;
    return hello;
}

QByteArray frameOfKind(int kind)
{
    return Frame::encode(QCborMap{{u"kind"_s, kind}});
}

} // namespace

void TestSeamPeer::hellosExchanged_data()
{
    addDevices();
}

void TestSeamPeer::hellosExchanged()
{
    QFETCH(bool, pipe);
    auto pair = socketPair(pipe);
    QVERIFY(pair);
    SeamPeer core(&pair->ours(), helloOf(Hello::Role::Core, {u"ring"_s, u"history"_s}), 5000);
    SeamPeer window(&pair->theirs(), helloOf(Hello::Role::Window, {u"history"_s}), 5000);
    QSignalSpy coreHeard(&core, &SeamPeer::helloReceived);
    QSignalSpy windowHeard(&window, &SeamPeer::helloReceived);
    core.start();
    window.start();
    QTRY_COMPARE(coreHeard.size(), 1);
    QTRY_COMPARE(windowHeard.size(), 1);
    QVERIFY(core.isReady());
    QVERIFY(window.isReady());
    QCOMPARE(core.peerHello()->role, Hello::Role::Window);
    QCOMPARE(window.peerHello()->program, u"quorrel-core test"_s);
    QCOMPARE(core.features(), QStringList{u"history"_s});
    QCOMPARE(window.features(), QStringList{u"history"_s});

    QSignalSpy received(&core, &SeamPeer::received);
    QVERIFY(window.send(frameOf(Kind::Stop)));
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.at(0).at(0).value<Kind>(), Kind::Stop);
}

void TestSeamPeer::aHelloHeardBeforeTheStartStands_data()
{
    addDevices();
}

// Within one process the window's end hears the session's hello before it starts itself, as a
// window that runs its own session starts them: the link stays once the hello's deadline is
// past, and frames go on.
void TestSeamPeer::aHelloHeardBeforeTheStartStands()
{
    QFETCH(bool, pipe);
    auto pair = socketPair(pipe);
    QVERIFY(pair);
    SeamPeer core(&pair->ours(), helloOf(Hello::Role::Core), shortHelloMsec);
    SeamPeer window(&pair->theirs(), helloOf(Hello::Role::Window), shortHelloMsec);
    QSignalSpy ended(&window, &SeamPeer::ended);
    QSignalSpy heard(&core, &SeamPeer::helloReceived);
    core.start();
    window.start();
    QTRY_COMPARE(heard.size(), 1);
    QVERIFY2(!ended.wait(3 * shortHelloMsec), qPrintable(ended.value(0).value(0).toString()));
    QVERIFY(window.isReady());
    QSignalSpy received(&core, &SeamPeer::received);
    QVERIFY(window.send(frameOf(Kind::Stop)));
    QTRY_COMPARE(received.size(), 1);
}

// A peer of another version is heard, and may say only what every version has.
void TestSeamPeer::anotherVersionMayOnlyStop()
{
    auto pair = socketPair();
    QVERIFY(pair);
    SeamPeer core(&pair->ours(), helloOf(Hello::Role::Core), 5000);
    SeamPeer window(&pair->theirs(), helloOf(Hello::Role::Window, {}, Hello::currentVersion + 1),
                    5000);
    QSignalSpy heard(&core, &SeamPeer::helloReceived);
    QSignalSpy received(&core, &SeamPeer::received);
    core.start();
    window.start();
    QTRY_COMPARE(heard.size(), 1);
    QVERIFY(!core.isReady());
    QVERIFY(core.isOpen());
    QVERIFY(window.send(frameOf(Kind::Stop)));
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.at(0).at(0).value<Kind>(), Kind::Stop);
}

void TestSeamPeer::dropped_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    const QByteArray hello = Frame::encode(helloOf(Hello::Role::Window).toMap());
    QTest::newRow("nothing within the deadline") << QByteArray() << u"no hello within 0.2 s"_s;
    QTest::newRow("half a hello within the deadline")
        << hello.first(hello.size() / 2) << u"no hello within 0.2 s"_s;
    QTest::newRow("a frame before the hello")
        << frameOfKind(int(Kind::Stop)) << u"it sent something else before its hello"_s;
    QCborMap badHello = helloOf(Hello::Role::Window).toMap();
    badHello.insert(u"version"_s, u"one"_s);
    QTest::newRow("a hello that cannot be read")
        << Frame::encode(badHello) << u"its hello could not be read"_s;
    QTest::newRow("a second hello") << hello + hello << u"it said its hello twice"_s;
    QTest::newRow("a kind unknown here")
        << hello + frameOfKind(0x7FFF) << u"it sent a frame of a kind unknown here (32767)"_s;
    QTest::newRow("a frame without a kind") << hello + Frame::encode(QCborMap{{u"text"_s, u"hi"_s}})
                                            << u"it sent a frame of a kind unknown here (0)"_s;
    QByteArray tooLong(4, Qt::Uninitialized);
    qToBigEndian(quint32(Frame::maxPayload + 1), tooLong.data());
    QTest::newRow("a frame too long")
        << hello + tooLong << u"a frame too long (1048577 bytes, at most 1048576)"_s;
    QTest::newRow("a request of another protocol, read as a length far too long")
        << QByteArray("GET / HTTP/1.1\r\n\r\n")
        << u"a frame too long (1195725856 bytes, at most 1048576)"_s;
    QTest::newRow("a payload that is not a map")
        << QByteArray("\0\0\0\x01\x01", 5) << u"it sent something that is not a frame"_s;
}

// Each rule broken ends the link once, with its reason, and closes it.
void TestSeamPeer::dropped()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);

    auto pair = socketPair();
    QVERIFY(pair);
    SeamPeer core(&pair->ours(), helloOf(Hello::Role::Core), shortHelloMsec);
    QSignalSpy ended(&core, &SeamPeer::ended);
    QSignalSpy received(&core, &SeamPeer::received);
    QSignalSpy theirEnd(&pair->theirs(), &QIODevice::readChannelFinished);
    core.start();
    pair->theirs().write(bytes);
    QTRY_COMPARE(ended.size(), 1);
    QCOMPARE(ended.at(0).at(0).toString(), reason);
    QCOMPARE(ended.at(0).at(1).toBool(), true);
    QCOMPARE(received.size(), 0);
    QVERIFY(!core.isOpen());
    QVERIFY(!core.send(frameOf(Kind::Stop)));
    // The other side sees the end, after the hello that was sent it.
    QTRY_COMPARE(theirEnd.size(), 1);
    FrameReader heard;
    heard.append(pair->theirs().readAll());
    QCborMap first;
    QVERIFY(heard.take(first));
    QVERIFY(Hello::fromMap(first));
}

// A handler that sits in an event loop of its own is not entered again by the frames that
// come meanwhile: they follow, in order, once it returns.
void TestSeamPeer::framesComeOneAtATime_data()
{
    addDevices();
}

void TestSeamPeer::framesComeOneAtATime()
{
    QFETCH(bool, pipe);
    auto pair = socketPair(pipe);
    QVERIFY(pair);
    SeamPeer core(&pair->ours(), helloOf(Hello::Role::Core), 5000);
    int depth = 0;
    int deepest = 0;
    QList<int> order;
    connect(&core, &SeamPeer::received, this, [&](Kind, const QCborMap &message) {
        ++depth;
        deepest = std::max(deepest, depth);
        order << int(message.value(u"n"_s).toInteger());
        if (order.size() == 1) {
            // The rest is sent while this one waits.
            for (int n = 2; n <= 4; ++n)
                pair->theirs().write(
                    Frame::encode(QCborMap{{u"kind"_s, int(Kind::Stop)}, {u"n"_s, n}}));
            QEventLoop loop;
            QTimer::singleShot(100, &loop, &QEventLoop::quit);
            loop.exec();
        }
        --depth;
    });
    core.start();
    pair->theirs().write(Frame::encode(helloOf(Hello::Role::Window).toMap()) +
                         Frame::encode(QCborMap{{u"kind"_s, int(Kind::Stop)}, {u"n"_s, 1}}));
    QTRY_COMPARE(order.size(), 4);
    QCOMPARE(order, (QList<int>{1, 2, 3, 4}));
    QCOMPARE(deepest, 1);
}

// A window that stops reading cannot make the core hold more than maxBacklog for it.
void TestSeamPeer::aPeerThatStopsReadingIsDropped()
{
    auto pair = socketPair();
    QVERIFY(pair);
    SeamPeer core(&pair->ours(), helloOf(Hello::Role::Core), 5000);
    QSignalSpy ended(&core, &SeamPeer::ended);
    core.start();
    const QCborMap big{{u"kind"_s, int(Kind::Stop)},
                       {u"b"_s, QByteArray(Frame::maxPayload - 64, 'x')}};
    const int enough = int(SeamPeer::maxBacklog / Frame::maxPayload) + 2;
    int sent = 0;
    while (sent < enough && core.send(big))
        ++sent;
    QCOMPARE(ended.size(), 1);
    QVERIFY2(ended.at(0).at(0).toString().startsWith(u"it stopped reading"_s),
             qPrintable(ended.at(0).at(0).toString()));
    QVERIFY(sent >= int(SeamPeer::maxBacklog / Frame::maxPayload) - 1);
    QVERIFY(pair->ours().bytesToWrite() <= SeamPeer::maxBacklog);
}

// Frames that wait by the megabyte are read a part at a time, each turn of the event loop
// between two parts: a core's flood cannot hold up the window that reads it.
void TestSeamPeer::aFloodOfFramesLeavesTheEventLoopItsTurns()
{
    auto pair = socketPair();
    QVERIFY(pair);
    // Frames of 20 KiB: a chunk read ends at most four of them.
    constexpr int frames = 64;
    QByteArray flood = Frame::encode(helloOf(Hello::Role::Core).toMap());
    for (int n = 0; n < frames; ++n)
        flood += Frame::encode(
            QCborMap{{u"kind"_s, int(Kind::Stop)}, {u"b"_s, QByteArray(20 * 1024, 'x')}});
    pair->theirs().write(flood);
    // All of it waits to be read before the first is read.
    QTRY_COMPARE(pair->ours().bytesAvailable(), flood.size());
    SeamPeer window(&pair->ours(), helloOf(Hello::Role::Window), 5000);
    int received = 0;
    int atTheTurn = -1;
    connect(&window, &SeamPeer::received, this, [&] {
        if (received++ == 0)
            QTimer::singleShot(0, this, [&] { atTheTurn = received; });
    });
    window.start();
    QTRY_COMPARE(received, frames);
    QVERIFY2(atTheTurn > 0 && atTheTurn <= 4, qPrintable(QString::number(atTheTurn)));
}

void TestSeamPeer::theOtherSideGoingAwayIsALoss_data()
{
    addDevices();
}

void TestSeamPeer::theOtherSideGoingAwayIsALoss()
{
    QFETCH(bool, pipe);
    auto pair = socketPair(pipe);
    QVERIFY(pair);
    SeamPeer core(&pair->ours(), helloOf(Hello::Role::Core), 5000);
    QSignalSpy ended(&core, &SeamPeer::ended);
    core.start();
    pair->theirs().write(Frame::encode(helloOf(Hello::Role::Window).toMap()));
    QTRY_VERIFY(core.isReady());
    pair->theirs().close();
    QTRY_COMPARE(ended.size(), 1);
    QCOMPARE(ended.at(0).at(1).toBool(), false);
}

QTEST_GUILESS_MAIN(TestSeamPeer)
#include "tst_seampeer.moc"
