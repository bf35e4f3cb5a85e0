#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <optional>

// quorrel-core's command line:
//   quorrel-core [--profile NAME] [--connect]   serves the profile
//   quorrel-core --attach PROFILE                joins standard input and output to the
//                                                profile's core (for a window through ssh)
// plus --help and --version.
class CoreOptions
{
    Q_DECLARE_TR_FUNCTIONS(CoreOptions)

public:
    enum class Outcome { Serve, Attach, Help, Version, Refused };

    static constexpr const char16_t *programName = u"quorrel-core";

    explicit CoreOptions(const QStringList &arguments);

    Outcome outcome() const { return m_outcome; }
    // As given; Profile makes it safe. None: the default profile.
    const std::optional<QString> &profile() const { return m_profile; }
    bool connect() const { return m_connect; }
    // Help and Version: the text for standard output. Refused: the mistake and the usage,
    // for standard error.
    const QString &text() const { return m_text; }
    int exitCode() const { return m_outcome == Outcome::Refused ? 2 : 0; }

private:
    void read(const QStringList &arguments);
    void refuse(const QString &why, const QString &usage);

    Outcome m_outcome = Outcome::Serve;
    std::optional<QString> m_profile;
    bool m_connect = false;
    QString m_text;
};
