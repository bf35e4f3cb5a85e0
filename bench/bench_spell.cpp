// Figure 9: spelling in the entry line as one types. A line of 200 characters (words of the
// dictionary with a misspelt one every few, a name of the channel and a link among them) is in
// the entry line of a window shown on screen; a key is one character typed at its end, the
// check of the whole line and its underlines drawn again included. In "key" the line's words were
// all asked before; in "key-words-new" its last word is one the dictionary has not been asked.

#include "entry/entryspelling.h"
#include "windowsettings.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

const QString line200 =
    u"Hello bob, see www.example.org/notes when yuo have a moment; the meeting moves to "
    "tomorow at ten, and plese bring the numbers for the last quarter so we can look "
    "at them togther befor lunch, thanks"_s;

// A word of letters that no earlier key made.
QString newWord(int k)
{
    QString word;
    for (int n = 0; n < 8; ++n, k /= 26)
        word += QChar(u'a' + k % 26);
    return word;
}

void typing(benchmark::State &state, bool fresh)
{
    QTemporaryDir dir;
    WindowSettings settings(dir.filePath(u"quorrel.ini"_s));
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *line = new QLineEdit(&window);
    layout->addWidget(line);
    EntrySpelling spelling(*line, settings, [](QStringView word) { return word == u"bob"_s; });
    spelling.setLanguage(u"en_US"_s);
    window.resize(600, 60);
    window.show();
    QApplication::processEvents();
    // 191 characters, a space and a word of eight: 200.
    const QString base = line200.first(191) + u' ';
    int k = 0;
    for (auto _ : state) {
        // A word the dictionary has not been asked yet at the end, or the same one again.
        line->setText(base + (fresh ? newWord(++k) : u"lunchbox"_s));
        line->repaint();
    }
    state.counters["misspelt"] = double(spelling.misspelt().size());
    state.counters["length"] = double(line->text().size());
}

} // namespace

// Offscreen, as every window figure runs, so that bench/run needs no display.
int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("spell/key", [](benchmark::State &s) {
        typing(s, false);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("spell/key-words-new", [](benchmark::State &s) {
        typing(s, true);
    })->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
