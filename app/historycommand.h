#pragma once

#include <cstdio>

struct StartOptions;

// The history's two runs without a window, for a shell and its scripts; neither needs a
// display, only a QCoreApplication.
//
// --search prints what the query and its filters find, oldest first, one a line:
//   YYYY-MM-DD HH:MM:SS CHANNEL TEXT
// in local time, the channel or whisper partner and the text as one line of the log shows
// them ("(no channel)" for an entry before any channel). It returns 0 with hits, 1 with none
// (or no history yet), and 2 for a query or a date it cannot read, or a history that cannot
// be read, with the reason on `err`.
int searchHistory(const StartOptions &options, std::FILE *out, std::FILE *err);

// --import-logs reads a folder of log files into the profile's history (its own log folder
// without one) and says how many entries it read. A file's lines read in before are not read
// again. It returns 0 once done, 1 when the history or the folder cannot be used or a Quorrel
// on the profile is running (it writes the same history).
int importLogs(const StartOptions &options, std::FILE *out, std::FILE *err);
