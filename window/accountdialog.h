#pragma once

#include <QDialog>

class AccountSettings;
class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// Edits the account name and password, the gateway's host and port, the channel to join, and
// whether a lost connection is made again by itself and goes back to its channel. OK saves them
// to the settings; a name or password with a CR or LF is refused, since it would break the
// login, and so is a channel that could not be sent as one.
// It shows what the next connection will use: where the command line gave a name, host or port
// for this run, that value, with a line that says so. Such a value is saved only if the user
// changes it; left as it is, the saved one stays for the next run.
class AccountDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AccountDialog(AccountSettings &settings, QWidget *parent = nullptr);

    void accept() override;

    QLineEdit *txtName;
    QLineEdit *txtPassword;
    QLineEdit *txtHost;
    QSpinBox *spnPort;
    QLineEdit *txtChannel; // the channel to join after every connection; empty for none
    QCheckBox *chkReconnect;
    QCheckBox *chkRejoin;
    QLabel *lblKeychain;    // shown where no keychain can keep the password
    QLabel *lblRunOverride; // shown while the command line sets a value for this run
    QLabel *lblProblem;     // why OK was refused

private:
    void showStoredPassword();

    AccountSettings &m_settings;
    QString m_shownPassword; // what the password field showed before the user edited it
};
