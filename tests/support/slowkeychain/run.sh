#!/bin/sh
# Runs a test ($1, with the rest of the arguments) against a Secret Service that answers late:
# an earlier run stores the password with a keychain that answers at once, then the test runs
# on a bus of its own (bus config $SLOW_KEYCHAIN_BUS) where the keychain starts only when the
# test opens the gate. The keyring lives in folders that go with the test.
test=$1
shift
export XDG_DATA_HOME="$(mktemp -d)" XDG_RUNTIME_DIR="$(mktemp -d)"
export QUORREL_KEYCHAIN_GATE="$XDG_RUNTIME_DIR/keychain-gate"
mkfifo "$QUORREL_KEYCHAIN_GATE"
QUORREL_KEYCHAIN_STORE=1 dbus-run-session -- sh -c \
    'printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null; exec "$0"' "$test"
rc=$?
if [ $rc -eq 0 ]; then
    dbus-run-session --config-file="$SLOW_KEYCHAIN_BUS" -- "$test" "$@"
    rc=$?
fi
# A starter still waiting at the gate is let go.
exec 3<>"$QUORREL_KEYCHAIN_GATE"
printf 'stop\n' >&3
exec 3>&-
rm -rf "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
exit $rc
