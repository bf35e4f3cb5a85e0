#pragma once

#include "history/historyentry.h"

#include <QList>
#include <QString>

// Generated chat for the history's figures: entries in 50 channels and a few whispers, with
// words drawn as a language draws them (a few common, most rare), the same for every run.
// Beside them, words of known counts: "meeting" in 1 % of the entries, "meet" in 0.5 %, and
// "zanzibar" in one entry in 125,000, so that a search's hits are known beforehand.
namespace HistoryData {

inline constexpr int channels = 50;
inline constexpr qint64 commonEvery = 100;           // "meeting"
inline constexpr qint64 meetEvery = 200;             // "meet"
inline constexpr qint64 rareEvery = 125'000;         // "zanzibar"
inline constexpr qint64 firstAt = 1'700'000'000'000; // the first entry's time

QString channelName(int channel);
// Entry number i (from 0) of the generated history.
HistoryEntry entry(qint64 i);

// The history of the first `entries` generated entries at folder/history.sqlite, written by the
// store itself the first time it is asked for and kept for every later run; its path, or empty
// where it could not be built.
QString store(const QString &folder, qint64 entries);

} // namespace HistoryData
