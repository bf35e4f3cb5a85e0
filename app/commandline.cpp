/*
 * Turns the argument list into an outcome, a set of start options and a text to print. The
 * constructor hands everything to read(), which declares the options, sorts out words that may be
 * the toolkit's, lets the parser split the rest, and then checks values and combinations. The
 * first mistake ends the reading through refuse(), which drops what was read so far. When nothing
 * else is asked for, the outcome keeps its initial Start, and the caller goes on with the options.
 */
#include "commandline.h"

#include "sshtarget.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Only emptiness, white space and control characters rule a text out. The syntax of the name is
// not checked and nothing is looked up, so "a..b" passes.
bool isHostText(const QString &text)
{
    return !text.isEmpty() && std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.isSpace() || c.category() == QChar::Other_Control;
    });
}

// Plain decimal digits only: no sign, no blanks, no other base.
std::optional<int> portOf(const QString &text)
{
    // Five characters at most, so toInt() sees no more than 99999 and cannot overflow. Leading
    // zeros count: "00080" is port 80, "000080" is refused.
    if (text.isEmpty() || text.size() > 5 ||
        !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const int port = text.toInt();
    // "0" and "65536" get past the digit test and end here as no port.
    return port >= 1 && port <= 65535 ? std::optional<int>(port) : std::nullopt;
}

} // namespace

CommandLine::CommandLine(const QStringList &arguments, Stage stage)
{
    read(arguments, stage);
}

// The order of the checks decides which answer wins when several apply. Messages go through tr(),
// which translates only once translators are installed; main() therefore builds a second
// CommandLine from the same arguments before it prints an early answer.
void CommandLine::read(const QStringList &arguments, Stage stage)
{
    QCommandLineParser parser;
    // -platform is one word, as the toolkit reads it, never -p -l -a ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        tr("A small, fast chat client for a text chat gateway.\n"
           "Without options it opens its window with the saved settings and waits for File > "
           "Connect.\n"
           "--host, --port and --account hold for this run only: they are never saved.\n"
           "The toolkit's own options, such as -platform and -style, are taken as well."));
    // Worded as the toolkit words its own help option, without --help-all: the toolkit's
    // options are listed only once it has started, and help must not need a display.
    const QCommandLineOption help({u"h"_s, u"help"_s}, tr("Displays help on commandline options."));
    parser.addOption(help);
    // parse(), used below, only records this option and help; process() would print and exit by
    // itself. Both are answered further down.
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption host(u"host"_s, tr("Connect to <HOST> instead of the saved host."),
                                  u"HOST"_s);
    const QCommandLineOption port(
        u"port"_s, tr("Connect to port <N> (1 to 65535) instead of the saved port."), u"N"_s);
    const QCommandLineOption account(
        u"account"_s,
        tr("Log in as <NAME> instead of the saved name; the password stays the saved one."),
        u"NAME"_s);
    const QCommandLineOption connect(u"connect"_s, tr("Connect at start, as File > Connect does."));
    const QCommandLineOption profile(
        u"profile"_s,
        tr("Use the profile <NAME>: its own settings, password, log folder and window, so that "
           "two Quorrels run side by side. Without it, or with the name \"default\", the default "
           "profile."),
        u"NAME"_s);
    const QCommandLineOption search(
        u"search"_s,
        tr("Print the history's entries that <QUERY> finds (words, prefix*, \"phrases\", "
           "-left out), oldest first, and exit: 0 with hits, 1 with none, 2 for a query or an "
           "option that cannot be read. Needs no display."),
        u"QUERY"_s);
    const QCommandLineOption from(u"from"_s, tr("With --search: only what <NAME> said."),
                                  u"NAME"_s);
    const QCommandLineOption channel(
        u"channel"_s, tr("With --search: only the channel or whisper partner <NAME>."), u"NAME"_s);
    const QCommandLineOption since(
        u"since"_s,
        tr("With --search: only from <DATE> on (YYYY-MM-DD, or YYYY-MM-DDTHH:MM, local time)."),
        u"DATE"_s);
    const QCommandLineOption until(
        u"until"_s,
        tr("With --search: only until <DATE> (YYYY-MM-DD to its end, or YYYY-MM-DDTHH:MM, "
           "local time)."),
        u"DATE"_s);
    const QCommandLineOption core(
        u"core"_s,
        tr("Attach to the core at <URL>, ssh://[USER@]HOST[:PORT][/PROFILE], on another machine "
           "through ssh, instead of the profile's own."),
        u"URL"_s);
    const QCommandLineOption noCore(
        u"no-core"_s,
        tr("Run the session in this window's own process, even where a core runs for the "
           "profile (which then keeps it)."));
    // Declared without a value name because the folder may be left out. The parser then takes DIR
    // for a positional argument, which the count below has to allow.
    const QCommandLineOption importLogs(
        u"import-logs"_s,
        tr("Read the log files in [DIR] (the profile's log folder without it) into the history, "
           "and exit. Lines read before are not read again. Needs no display."));
    parser.addOptions({host, port, account, connect, profile, core, noCore, search, from, channel,
                       since, until, importLogs});

    // A new option must go into one of these two lists as well. Missing from both, it would be
    // left to the toolkit in the first stage when written with one dash, and its value would not
    // be kept together with it.
    const QStringList valueNames = host.names() + port.names() + account.names() + profile.names() +
                                   core.names() + search.names() + from.names() + channel.names() +
                                   since.names() + until.names();
    const QStringList flagNames =
        help.names() + version.names() + connect.names() + noCore.names() + importLogs.names();

    // Before the toolkit: a single-dash word that is not ours is left to it, and so is any
    // argument without a dash, which may be its value. A value of our own is always ours,
    // whatever it looks like.
    QStringList ours;
    bool leftToToolkit = false;
    // The first word left out, without its dash and any "=value", kept for the message of a run
    // that starts no toolkit.
    QString firstLeft;
    bool onlyArguments = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        // The program's name, a lone "-" and everything after "--" count as plain arguments.
        const bool isOption = i > 0 && !onlyArguments && arg.size() > 1 && arg.startsWith(u'-');
        if (!isOption) {
            ours << arg;
            continue;
        }
        const bool doubleDash = arg.startsWith(u"--"_s);
        // "--port=80", "-port=80" and "--port" all give "port", the form in which names() lists
        // it.
        const QString name = arg.sliced(doubleDash ? 2 : 1).section(u'=', 0, 0);
        if (arg == u"--"_s) {
            onlyArguments = true;
        } else if (valueNames.contains(name) && !arg.contains(u'=') && i + 1 < arguments.size()) {
            // Taking the next word along keeps it from being judged as an option: in "--search
            // -word", "-word" is the query. Where no word follows, the option goes on alone and
            // the parser reports the missing value.
            ours << arg << arguments[++i];
            continue;
        } else if (stage == Stage::BeforeToolkit && !doubleDash && !valueNames.contains(name) &&
                   !flagNames.contains(name)) {
            // Of "-platform offscreen", the first word is dropped here, while "offscreen" stays in
            // the list as a positional argument. The flag keeps it from being refused below.
            if (!leftToToolkit)
                firstLeft = name;
            leftToToolkit = true;
            continue;
        }
        // Unknown words with two dashes come through here in both stages, and those with one dash
        // in the second, so that the parser refuses them. "--" is passed on too, for the parser to
        // treat the rest as arguments just as this loop does.
        ours << arg;
    }

    // Built after all options are added, since it lists them, and before parsing, since a parse
    // error already shows it. Only the first line is replaced.
    QString usage = parser.helpText();
    usage.replace(
        0, usage.indexOf(u'\n'),
        tr("Usage: %1 [options]").arg(arguments.value(0, QString::fromUtf16(programName))));

    if (!parser.parse(ours))
        return refuse(parser.errorText(), usage);
    const bool importing = parser.isSet(importLogs);
    // With a word left to the toolkit, a surplus argument may be its value, so the judgement waits
    // for the second stage.
    if (!leftToToolkit && parser.positionalArguments().size() > (importing ? 1 : 0))
        return refuse(
            tr("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()), usage);
    // Version wins over help, and both come before the values are checked: "--help --port 0"
    // prints the help. A word the parser cannot read is refused even beside them.
    if (parser.isSet(version)) {
        m_outcome = Outcome::Version;
        m_text = u"%1 %2\n"_s.arg(QString::fromUtf16(programName),
                                  QCoreApplication::applicationVersion());
        return;
    }
    if (parser.isSet(help)) {
        m_outcome = Outcome::Help;
        m_text = usage;
        return;
    }

    if (parser.isSet(host)) {
        // An option given twice counts with its last value. A field stays unset when its option is
        // absent, so "--host=" is a mistake and not the same as no host.
        m_options.host = parser.value(host);
        if (!isHostText(*m_options.host))
            return refuse(tr("--host wants a host name or address"), usage);
    }
    if (parser.isSet(port)) {
        // portOf() gives nothing for a bad number, so an empty field after this line means a
        // mistake, not an absent option.
        m_options.port = portOf(parser.value(port));
        if (!m_options.port)
            return refuse(tr("--port wants a number from 1 to 65535"), usage);
    }
    if (parser.isSet(account)) {
        m_options.accountName = parser.value(account);
        if (m_options.accountName->isEmpty())
            return refuse(tr("--account wants a name"), usage);
        // It would break the login, as the Account dialog says for a saved name.
        if (m_options.accountName->contains(u'\r') || m_options.accountName->contains(u'\n'))
            return refuse(tr("--account wants a name without a line break (CR or LF)"), usage);
    }
    if (parser.isSet(profile)) {
        m_options.profile = parser.value(profile);
        if (m_options.profile->isEmpty())
            return refuse(tr("--profile wants a name"), usage);
    }
    m_options.connect = parser.isSet(connect);
    m_options.noCore = parser.isSet(noCore);
    if (parser.isSet(core)) {
        if (m_options.noCore)
            return refuse(tr("--core and --no-core ask for two things: give one"), usage);
        QString why;
        m_options.core = SshTarget::parse(parser.value(core), &why);
        if (!m_options.core)
            return refuse(u"--core: "_s + why, usage);
    }

    const bool searching = parser.isSet(search);
    // Only a search reads these filters; without one, "--from Bob" is refused instead of being
    // silently ignored.
    for (const QCommandLineOption *filter : {&from, &channel, &since, &until}) {
        if (parser.isSet(*filter) && !searching)
            return refuse(tr("--%1 goes with --search").arg(filter->names().constFirst()), usage);
    }
    if (searching && importing)
        return refuse(tr("--search and --import-logs are two runs: give one"), usage);
    // These two runs start no toolkit: a word left for it would be left unread.
    if ((searching || importing) && leftToToolkit)
        return refuse(tr("Unknown option '%1'.").arg(firstLeft), usage);
    // An empty filter such as "--from=" is refused, but an empty query is not: searchHistory()
    // judges the query together with its filters.
    for (const QCommandLineOption *filter : {&from, &channel, &since, &until}) {
        if (parser.isSet(*filter) && parser.value(*filter).isEmpty())
            return refuse(tr("--%1 wants a value").arg(filter->names().constFirst()), usage);
    }
    if (searching) {
        m_outcome = Outcome::Search;
        m_options.search = parser.value(search);
        // Keeps "not given" apart from a value, because searchHistory() lets a given filter
        // replace the one in the query.
        auto optional = [&parser](const QCommandLineOption &option) {
            return parser.isSet(option) ? std::optional<QString>(parser.value(option))
                                        : std::nullopt;
        };
        m_options.from = optional(from);
        m_options.channel = optional(channel);
        m_options.since = optional(since);
        m_options.until = optional(until);
    } else if (importing) {
        m_outcome = Outcome::ImportLogs;
        // Without a folder this is set but empty, which importLogs() takes as the profile's own
        // log folder.
        m_options.importLogs = parser.positionalArguments().value(0);
    }
}

// Returns nothing, so that read() can leave with "return refuse(...)" in one step. The Refused
// outcome also makes exitCode() give 2.
void CommandLine::refuse(const QString &why, const QString &usage)
{
    m_outcome = Outcome::Refused;
    // Values accepted before the mistake must not outlive it.
    m_options = {};
    // One arg() call fills all three places at once, so a "%1" typed by the user and quoted in the
    // reason is not replaced in its turn.
    m_text = u"%1: %2\n\n%3"_s.arg(QString::fromUtf16(programName), why, usage);
}
