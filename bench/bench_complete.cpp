// Figure 8: name completion in a channel of 10,000 users. The users are the made-up names of
// the other figures, in the user list the window keeps; the latest to speak come first, read
// as the window reads them, from its log when a completion begins: the log's last 400 lines
// are talk from a hundred of the users, so that every one of those lines is looked at. The word is
// the letter most of the names begin with; and, for a channel where every name begins the same
// ("zz" put in front of each), that beginning. The figures are one Tab that starts a completion,
// one that goes on to the next name, one Shift+Tab, and a Tab pressed in an entry line shown on
// screen, the line drawn again included.

#include "benchsupport.h"
#include "entry/entrykeys.h"
#include "entry/namecompleter.h"
#include "entry/sendhistory.h"
#include "gatewaystream.h"
#include "log/chatlog.h"
#include "log/logbox.h"
#include "userlistmodel.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int users = 10'000;
constexpr int speakers = NameCompleter::recentNames;
constexpr int lines = NameCompleter::recentLines;

struct Channel
{
    explicit Channel(const QString &front)
    {
        GatewayStream stream(8);
        QStringList names;
        for (int k = 0; k < users; ++k) {
            QByteArray name;
            stream.appendUserName(name, k);
            names << front + QString::fromUtf8(name);
        }
        model.beginUpdate();
        for (const QString &name : std::as_const(names))
            model.add(name, u"[CHAT]");
        model.endUpdate();
        QStringList spoke;
        for (int k = 0; k < speakers; ++k)
            spoke << names[stream.below(users)];
        for (int k = 0; k < lines; ++k) {
            const QString &user = spoke[stream.below(speakers)];
            const QString entry = u'<' + user + u"> hello there\r\n"_s;
            log->append(entry, EntryInfo{EntryKind::Talk, 1, user.size(), user.size() + 3, 11});
        }
        log->flush();
        completer.setRecentSource(
            [this](qsizetype most) { return log->recentSpeakers(most, lines, u"plonk"_s); });

        std::map<QString, int> byLetter;
        for (const QString &name : std::as_const(names))
            ++byLetter[name.left(std::max(qsizetype(1), front.size())).toCaseFolded()];
        for (const auto &[letter, count] : byLetter) {
            if (count > matches) {
                word = letter;
                matches = count;
            }
        }
    }

    UserListModel model;
    NameCompleter completer{&model};
    // Kept to the end of the run: the statics outlive the application, and a text box may not.
    ChatLog *log = new ChatLog(new LogBox);
    QString word;
    int matches = 0;
};

Channel &channel(bool allMatch)
{
    static Channel madeUp{QString()};
    static Channel sameStart{u"zz"_s};
    return allMatch ? sameStart : madeUp;
}

void report(benchmark::State &state, const Channel &c)
{
    if (c.model.count() != users)
        state.SkipWithError("the user list does not hold the channel");
    state.counters["users"] = c.model.count();
    state.counters["matches"] = c.matches;
}

void firstTab(benchmark::State &state, bool allMatch)
{
    Channel &c = channel(allMatch);
    const QString text = u"hi "_s + c.word;
    for (auto _ : state) {
        c.completer.accept();
        benchmark::DoNotOptimize(c.completer.complete(text, int(text.size())));
    }
    report(state, c);
}

void tabAgain(benchmark::State &state, bool allMatch, NameCompleter::Direction direction)
{
    Channel &c = channel(allMatch);
    const QString text = u"hi "_s + c.word;
    c.completer.accept();
    std::optional<NameCompleter::Completion> shown = c.completer.complete(text, int(text.size()));
    for (auto _ : state) {
        shown = c.completer.complete(shown->text, shown->caret, direction);
        benchmark::DoNotOptimize(shown);
    }
    report(state, c);
}

// The first Tab after 10,000 names never seen before whispered with, as many as a busy
// channel's million lines bring: those names go into the completer's order then.
void firstTabAfterWhispers(benchmark::State &state)
{
    Channel &c = channel(false);
    QStringList whispered;
    for (int k = 0; k < users; ++k) {
        QByteArray name;
        GatewayStream(9).appendUserName(name, users + k);
        whispered << QString::fromUtf8(name);
    }
    const QString text = u"hi "_s + c.word;
    std::optional<NameCompleter> completer;
    for (auto _ : state) {
        // A completer that has heard the whispers, made outside the time (the last one going
        // with it).
        state.PauseTiming();
        completer.emplace(&c.model);
        completer->setRecentSource(
            [&c](qsizetype most) { return c.log->recentSpeakers(most, lines, u"plonk"_s); });
        for (const QString &name : std::as_const(whispered))
            completer->whispered(name);
        state.ResumeTiming();
        benchmark::DoNotOptimize(completer->complete(text, int(text.size())));
    }
    report(state, c);
    state.counters["whispered"] = users;
}

// Tab as the user presses it: the key event through the entry line's filter, and the line
// drawn again.
void windowTab(benchmark::State &state, bool allMatch)
{
    Channel &c = channel(allMatch);
    QWidget window;
    auto *entry = new QLineEdit(&window);
    auto *send = new QPushButton(u"Send"_s, &window);
    auto *column = new QVBoxLayout(&window);
    column->addWidget(entry);
    column->addWidget(send);
    SendHistory history;
    EntryKeys keys(*entry, *send, history);
    keys.watch(entry);
    keys.setCompleter(&c.completer);
    c.completer.accept();
    window.show();
    entry->setFocus();
    entry->setText(u"hi "_s + c.word);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(entry, &press);
        entry->repaint();
    }
    if (entry->text() == u"hi "_s + c.word)
        state.SkipWithError("Tab did not complete a name");
    report(state, c);
}

} // namespace

BENCHMARK_CAPTURE(firstTab, some, false)->Name("complete/first-tab")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(tabAgain, some, false, NameCompleter::Direction::Forward)
    ->Name("complete/tab-again")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(tabAgain, some, false, NameCompleter::Direction::Backward)
    ->Name("complete/shift-tab")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(firstTabAfterWhispers)
    ->Name("complete/first-tab-after-whispers")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(windowTab, some, false)
    ->Name("complete/window-tab")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(firstTab, all, true)
    ->Name("complete-all/first-tab")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(tabAgain, all, true, NameCompleter::Direction::Forward)
    ->Name("complete-all/tab-again")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(tabAgain, all, true, NameCompleter::Direction::Backward)
    ->Name("complete-all/shift-tab")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(windowTab, all, true)
    ->Name("complete-all/window-tab")
    ->Unit(benchmark::kMicrosecond);

QUORREL_BENCH_GUI_MAIN()
