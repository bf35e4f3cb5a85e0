// Figure 6: the user list. A channel of 10,000 users, as a gateway sends it right after the
// channel is joined (1007, then one 1001 per user), reaches the real window in the socket's
// reads of 64 KiB, with the list shown and with it hidden; then joins and leaves in that
// channel, one line per arrival. Two windows, one with the list and one without, and a bare
// text box that gets the same entries (the floor of figure 2) are fed in turns in one process,
// so that a busy moment and the logs' growth slow them alike. The model's own cost for the
// same work, arrival by arrival as the window hands it over, stands beside them.

#include "accountsettings.h"
#include "benchsupport.h"
#include "frmbot.h"
#include "gatewayclient.h"
#include "gatewayreader.h"
#include "gatewaystream.h"
#include "logtext.h"
#include "recordingview.h"
#include "userlistmodel.h"
#include "windowparts.h"
#include "winsock.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextCursor>

#include <algorithm>
#include <vector>

namespace {

constexpr int users = 10'000;
constexpr int bursts = 7;
constexpr int joinsAndLeaves = 1'000;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QByteArray joinLine(int k)
{
    QByteArray line = "1002 JOIN ";
    GatewayStream(0).appendUserName(line, users + k);
    return line + " 0010 [CHAT]\r\n";
}

QByteArray leaveLine(int k)
{
    QByteArray line = "1003 LEAVE ";
    GatewayStream(0).appendUserName(line, users + k);
    return line + " 0010\r\n";
}

// The bytes in the socket's reads: what each read hands over.
QList<QByteArray> reads(const QByteArray &bytes)
{
    QList<QByteArray> out;
    for (qsizetype at = 0; at < bytes.size(); at += Winsock::readChunk)
        out << bytes.sliced(at, std::min(Winsock::readChunk, bytes.size() - at));
    return out;
}

// The floor: the entries of each read put into a bare text box of the log's size, in one
// insert per read.
class FloorLog
{
public:
    FloorLog()
    {
        m_edit.resize(393, 201);
        m_edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_edit.setUndoRedoEnabled(false);
        m_edit.show();
        QCoreApplication::processEvents();
    }

    qint64 feed(const QByteArray &bytes)
    {
        // The text of each read is made before the clock starts.
        QStringList texts;
        GatewayReader reader;
        for (const QByteArray &read : reads(bytes)) {
            RecordingView view;
            reader.append(read);
            reader.readLines(view);
            QString text;
            appendForLog(text, view.log);
            texts << text;
        }
        QElapsedTimer clock;
        clock.start();
        for (const QString &text : std::as_const(texts)) {
            QTextCursor end(m_edit.document());
            end.movePosition(QTextCursor::End);
            end.insertText(text);
            m_edit.setTextCursor(end);
            QCoreApplication::processEvents();
        }
        return clock.nsecsElapsed();
    }

private:
    QPlainTextEdit m_edit;
};

class Window
{
public:
    explicit Window(bool listShown)
    {
        m_parts.mnuUsers()->setChecked(listShown);
        m_bot.show();
        QCoreApplication::processEvents();
    }

    // Hands the bytes over as the socket would, painting included; returns the nanoseconds.
    qint64 feed(const QByteArray &bytes)
    {
        const QList<QByteArray> parts = reads(bytes);
        QElapsedTimer clock;
        clock.start();
        for (const QByteArray &read : parts) {
            m_reader.append(read);
            m_reader.readLines(m_view);
            QCoreApplication::processEvents();
        }
        return clock.nsecsElapsed();
    }

    int count() const { return m_parts.users().count(); }

private:
    GatewayReader m_reader;
    QTemporaryDir m_dir;
    AccountSettings m_settings{m_dir.filePath(QStringLiteral("quorrel.ini"))};
    frmBot m_bot{&m_settings};
    // The window's parts, found once, before any clock runs.
    WindowParts m_parts{m_bot};
    ChatView &m_view = m_parts.chatView();
};

void userList(benchmark::State &state)
{
    const QByteArray channel = channelOfUsers(users, 5);
    for (auto _ : state) {
        Window hidden(false), shown(true);
        FloorLog floor;
        std::vector<double> hiddenMs, shownMs, floorMs, ratios;
        for (int round = 0; round < bursts; ++round) {
            // Which window goes first alternates from burst to burst.
            qint64 h = 0, s = 0;
            if (round % 2) {
                s = shown.feed(channel);
                h = hidden.feed(channel);
            } else {
                h = hidden.feed(channel);
                s = shown.feed(channel);
            }
            hiddenMs.push_back(double(h) / 1e6);
            shownMs.push_back(double(s) / 1e6);
            floorMs.push_back(double(floor.feed(channel)) / 1e6);
            ratios.push_back(double(s) / double(h));
        }
        if (hidden.count() != users || shown.count() != users) {
            state.SkipWithError("the list does not hold the channel's users");
            return;
        }

        qint64 hiddenJoinLeave = 0, shownJoinLeave = 0;
        for (int k = 0; k < joinsAndLeaves; ++k) {
            const QByteArray join = joinLine(k), leave = leaveLine(k);
            hiddenJoinLeave += hidden.feed(join) + hidden.feed(leave);
            shownJoinLeave += shown.feed(join) + shown.feed(leave);
        }

        state.SetIterationTime(median(shownMs) / 1e3);
        state.counters["burst_hidden_ms"] = median(hiddenMs);
        state.counters["burst_shown_ms"] = median(shownMs);
        state.counters["burst_floor_ms"] = median(floorMs);
        state.counters["burst_shown_over_hidden"] = median(ratios);
        state.counters["join_leave_hidden_us"] =
            double(hiddenJoinLeave) / 1e3 / (2 * joinsAndLeaves);
        state.counters["join_leave_shown_us"] = double(shownJoinLeave) / 1e3 / (2 * joinsAndLeaves);
    }
}

// The model alone: the channel's users added in the order they came, in the arrivals the
// socket's reads make, then joins and leaves.
void userListModel(benchmark::State &state)
{
    QList<QStringList> arrivals;
    QStringList names;
    for (const QByteArray &read : reads(channelOfUsers(users, 5))) {
        arrivals.append(QStringList());
        for (const QByteArray &line : read.split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (line.startsWith("1001") && fields.size() == 5)
                arrivals.back() << QString::fromUtf8(fields[2]);
        }
        names += arrivals.back();
    }
    for (auto _ : state) {
        UserListModel model;
        QElapsedTimer clock;
        clock.start();
        for (const QStringList &arrival : std::as_const(arrivals)) {
            model.beginUpdate();
            for (const QString &name : arrival)
                model.add(name, u"[CHAT]");
            model.endUpdate();
        }
        const qint64 burst = clock.nsecsElapsed();
        clock.restart();
        for (int k = 0; k < joinsAndLeaves; ++k) {
            const QString name = names[k] + u'x';
            model.add(name, u"[CHAT]");
            model.remove(name);
        }
        const qint64 joinLeave = clock.nsecsElapsed();
        if (model.count() < users * 99 / 100) {
            state.SkipWithError("the model does not hold the channel's users");
            return;
        }
        state.SetIterationTime(double(burst) / 1e9);
        state.counters["burst_ms"] = double(burst) / 1e6;
        state.counters["join_leave_us"] = double(joinLeave) / 1e3 / (2 * joinsAndLeaves);
    }
}

} // namespace

BENCHMARK(userList)
    ->Name("users/window")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(userListModel)
    ->Name("users/model")
    ->Repetitions(5)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

QUORREL_BENCH_GUI_MAIN()
