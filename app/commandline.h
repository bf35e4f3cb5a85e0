#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include "sshtarget.h"

#include <optional>

// What the command line asks of this run. Everything is optional: without options Quorrel
// starts as it always has, with the saved settings, and waits for File > Connect.
struct StartOptions
{
    std::optional<QString> host;
    std::optional<int> port;
    std::optional<QString> accountName;
    // As given; Profile makes it safe. None: the default profile.
    std::optional<QString> profile;
    bool connect = false;
    // --core: the core on another machine to attach to; --no-core: the session in the window.
    std::optional<SshTarget> core;
    bool noCore = false;
    // --search: the query and its filters, printed instead of starting the window.
    std::optional<QString> search;
    std::optional<QString> from;
    std::optional<QString> channel;
    std::optional<QString> since;
    std::optional<QString> until;
    // --import-logs: the folder (empty: the profile's log folder).
    std::optional<QString> importLogs;
};

// Quorrel's command line, read in one of two stages. Before the toolkit starts, --help,
// --version and every mistake in Quorrel's own options are answered, so none of them needs a
// display. The toolkit takes its own options (-platform, -style, -reverse, ...) when it starts;
// a word with a single dash that is not Quorrel's may be one of them, so the first stage leaves
// it, and any argument that may be its value, to the second stage, which reads what the
// toolkit left and refuses whatever is not Quorrel's.
class CommandLine
{
    Q_DECLARE_TR_FUNCTIONS(CommandLine)

public:
    enum class Stage { BeforeToolkit, AfterToolkit };
    enum class Outcome { Start, Help, Version, Refused, Search, ImportLogs };

    static constexpr const char16_t *programName = u"quorrel";

    // The arguments as the program received them, its own name first.
    CommandLine(const QStringList &arguments, Stage stage);

    Outcome outcome() const { return m_outcome; }
    const StartOptions &options() const { return m_options; }
    // Help and Version: the text for standard output. Refused: one line that names the
    // mistake and then the usage, for standard error. Start: empty.
    const QString &text() const { return m_text; }
    // 0 after help or version, 2 after a mistake.
    int exitCode() const { return m_outcome == Outcome::Refused ? 2 : 0; }

private:
    void read(const QStringList &arguments, Stage stage);
    void refuse(const QString &why, const QString &usage);

    Outcome m_outcome = Outcome::Start;
    StartOptions m_options;
    QString m_text;
};
