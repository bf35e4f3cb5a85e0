#!/bin/sh
# Started by the bus when a client first asks for the Secret Service. The client's call waits
# until the service is up, and the service comes up only once the test has written "go" into
# the gate (a FIFO, $QUORREL_KEYCHAIN_GATE): so the keychain answers as late as the test wants.
read -r word < "$QUORREL_KEYCHAIN_GATE" || exit 1
[ "$word" = go ] || exit 0
printf pw | exec gnome-keyring-daemon --unlock --foreground --components=secrets >/dev/null
