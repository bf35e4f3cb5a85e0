#pragma once

// The lines that reach the window's alert and its desktop notifications, as rows of a
// data-driven test: which of them may be meant for the user zoe, in the channel Lobby, and
// what a notification of it says. Both the alert's and the notifications' tests are held to
// them.

// lines (QByteArray): what the gateway sends; summary (QString): the notification's summary,
// empty where the line is not meant for the user (no alert, no notification); body (QString):
// its text, as a service that reads plain text shows it.
void addMessageForTheUserRows();
