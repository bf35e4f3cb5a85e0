#include "sendsettings.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

// Each value of the send rule with the range that makes sense: a unit of at least 4 bytes and
// a line of at least 4 bytes hold any character.
struct SendRuleKey
{
    QLatin1StringView key;
    int SendRule::*value;
    int least;
    int most;
};
constexpr SendRuleKey sendRuleKeys[] = {
    {"BytesPerUnit"_L1, &SendRule::bytesPerUnit, 4, 65536},
    {"WindowSeconds"_L1, &SendRule::windowSeconds, 1, 3600},
    {"RefuseUnits"_L1, &SendRule::refuseUnits, 2, 65536},
    {"MaxLineBytes"_L1, &SendRule::maxLineBytes, 4, 65536},
    {"MarginMsec"_L1, &SendRule::marginMsec, 0, 60000},
};

} // namespace

SendSettings::SendSettings(const QString &fileName) : m_store(fileName, u"Send"_s) {}

SendRule SendSettings::rule() const
{
    const auto settings = m_store.open();
    SendRule rule;
    for (const SendRuleKey &k : sendRuleKeys) {
        bool ok = false;
        const int value = settings->value(k.key, rule.*k.value).toInt(&ok);
        if (ok && value >= k.least && value <= k.most)
            rule.*k.value = value;
    }
    return rule;
}

void SendSettings::setRule(const SendRule &rule)
{
    const auto settings = m_store.open();
    for (const SendRuleKey &k : sendRuleKeys)
        settings->setValue(k.key, rule.*k.value);
}
