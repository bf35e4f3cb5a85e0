#include "reconnectpolicy.h"

#include <QSignalSpy>
#include <QTest>

// When a lost connection is made again: the waits, their spread, the fresh start after a steady
// session, and the one timer that makes an attempt due.
class TestReconnectPolicy : public QObject
{
    Q_OBJECT

private slots:
    void waitsGrowToTheCap_data();
    void waitsGrowToTheCap();
    void spreadStaysWithinItsShare();
    void steadySessionStartsAfresh_data();
    void steadySessionStartsAfresh();
    void attemptBecomesDue();
    void cancelAndRetryNow();
};

using Timing = ReconnectPolicy::Timing;

void TestReconnectPolicy::waitsGrowToTheCap_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("max");
    QTest::addColumn<double>("spread");
    QTest::addColumn<QList<int>>("nominal");

    QTest::newRow("defaults") << 10'000 << 300'000 << 0.1
                              << QList<int>{10'000,  20'000,  40'000,  80'000,
                                            160'000, 300'000, 300'000, 300'000};
    QTest::newRow("no spread, cap a power of two")
        << 10 << 80 << 0.0 << QList<int>{10, 20, 40, 80, 80, 80};
    QTest::newRow("cap below the first wait") << 500 << 100 << 0.0 << QList<int>{100, 100, 100};
    QTest::newRow("no wait at all") << 0 << 1000 << 0.1 << QList<int>{0, 0, 0};
    QTest::newRow("spread of the whole wait")
        << 1000 << 4000 << 1.0 << QList<int>{1000, 2000, 4000, 4000};
}

// Each wait is drawn from its share below the nominal wait, which doubles up to the cap and
// stays there, however many attempts fail.
void TestReconnectPolicy::waitsGrowToTheCap()
{
    QFETCH(int, first);
    QFETCH(int, max);
    QFETCH(double, spread);
    QFETCH(QList<int>, nominal);

    ReconnectPolicy policy;
    policy.setTiming({first, max, spread, 60'000});
    QSignalSpy waits(&policy, &ReconnectPolicy::waitStarted);
    for (qsizetype i = 0; i < nominal.size(); ++i) {
        const qint64 before = QDeadlineTimer::current().deadlineNSecs();
        policy.lost(i == 0 ? 5'000 : -1); // a short session, then attempts that never came up
        const qint64 after = QDeadlineTimer::current().deadlineNSecs();
        QCOMPARE(waits.size(), i + 1);
        const int attempt = waits.at(i).at(0).toInt();
        const int delay = waits.at(i).at(1).toInt();
        QCOMPARE(attempt, int(i + 1));
        QCOMPARE(policy.attempt(), attempt);
        QCOMPARE(policy.nominalMsec(attempt), nominal[i]);
        QVERIFY2(delay <= nominal[i] && delay >= nominal[i] * (1 - spread) - 1,
                 qPrintable(QStringLiteral("attempt %1 waits %2 ms").arg(attempt).arg(delay)));
        QVERIFY(policy.waiting());
        // The countdown counts to the end of this wait: delay after the loss.
        const qint64 due = policy.due().deadlineNSecs() - qint64(delay) * 1'000'000;
        QVERIFY2(due >= before && due <= after,
                 qPrintable(QStringLiteral("off by %1 ns").arg(due - before)));
    }
}

void TestReconnectPolicy::spreadStaysWithinItsShare()
{
    ReconnectPolicy policy;
    QList<int> delays;
    connect(&policy, &ReconnectPolicy::waitStarted, this, [&](int, int delay) { delays << delay; });
    for (int i = 0; i < 200; ++i)
        policy.lost(-1);
    const QList<int> atTheCap = delays.mid(10);
    const auto [low, high] = std::minmax_element(atTheCap.begin(), atTheCap.end());
    QVERIFY2(*low >= 270'000 && *high <= 300'000, qPrintable(QString::number(*low)));
    // Clients dropped together come back spread out.
    QVERIFY(*low < *high);
}

void TestReconnectPolicy::steadySessionStartsAfresh_data()
{
    QTest::addColumn<qint64>("upMsec");
    QTest::addColumn<int>("attempt");

    QTest::newRow("never came up") << qint64(-1) << 4;
    QTest::newRow("up just short of steady") << qint64(59'999) << 4;
    QTest::newRow("up exactly steady") << qint64(60'000) << 1;
    QTest::newRow("up for hours") << qint64(10'000'000) << 1;
}

void TestReconnectPolicy::steadySessionStartsAfresh()
{
    QFETCH(qint64, upMsec);
    QFETCH(int, attempt);

    ReconnectPolicy policy;
    policy.setTiming({10, 1000, 0.0, 60'000});
    for (int i = 0; i < 3; ++i)
        policy.lost(-1);
    QSignalSpy waits(&policy, &ReconnectPolicy::waitStarted);
    policy.lost(upMsec);
    QCOMPARE(waits.size(), 1);
    QCOMPARE(waits.at(0).at(0).toInt(), attempt);
    QCOMPARE(waits.at(0).at(1).toInt(), attempt == 1 ? 10 : 80);
}

void TestReconnectPolicy::attemptBecomesDue()
{
    ReconnectPolicy policy;
    policy.setTiming({1, 1, 0.0, 60'000});
    QSignalSpy due(&policy, &ReconnectPolicy::reconnectDue);
    policy.lost(-1);
    policy.lost(-1);
    QVERIFY(due.wait());
    QCOMPARE(due.size(), 1);
    QCOMPARE(due.at(0).at(0).toInt(), 2);
    QVERIFY(!policy.waiting());
}

// Cancel stops a wait for good and starts the waits afresh; retryNow makes a waiting attempt
// due at once, and does nothing while none waits.
void TestReconnectPolicy::cancelAndRetryNow()
{
    ReconnectPolicy policy;
    policy.setTiming({3'600'000, 3'600'000, 0.0, 60'000});
    QSignalSpy due(&policy, &ReconnectPolicy::reconnectDue);
    QSignalSpy waits(&policy, &ReconnectPolicy::waitStarted);

    policy.lost(-1);
    policy.lost(-1);
    policy.cancel();
    QVERIFY(!policy.waiting());
    policy.retryNow();
    QCOMPARE(due.size(), 0);

    policy.lost(-1);
    QCOMPARE(waits.last().at(0).toInt(), 1);
    policy.retryNow();
    QCOMPARE(due.size(), 1);
    QCOMPARE(due.at(0).at(0).toInt(), 1);
    QVERIFY(!policy.waiting());
    policy.retryNow();
    QCOMPARE(due.size(), 1);
}

QTEST_GUILESS_MAIN(TestReconnectPolicy)
#include "tst_reconnectpolicy.moc"
