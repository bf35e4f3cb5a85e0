/*
 * Builds the account form from the settings and, on OK, checks the text fields before writing
 * anything back. The password field is filled by showStoredPassword(), first at construction and
 * again whenever the keychain settles, until the user edits it. accept() relies on what was shown:
 * it compares the fields with the run's overrides, the saved settings and m_shownPassword to
 * decide what to save. Cancel leaves through reject() and writes nothing.
 */
#include "accountdialog.h"

#include "accountsettings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Either character alone counts, so a lone LF is caught as well as a CR LF pair.
bool hasLineBreak(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

} // namespace

AccountDialog::AccountDialog(AccountSettings &settings, QWidget *parent)
    : QDialog(parent), m_settings(settings)
{
    setWindowTitle(tr("Account"));

    txtName = new QLineEdit(settings.accountName(), this);
    txtPassword = new QLineEdit(this);
    txtPassword->setEchoMode(QLineEdit::Password);
    // Needs txtPassword to exist already, and sets m_shownPassword, which accept() later compares
    // against.
    showStoredPassword();
    txtHost = new QLineEdit(settings.host(), this);
    spnPort = new QSpinBox(this);
    // The range has to come before the value: a new spin box stops at 99, so a port of 6112 would
    // be cut down to 99.
    spnPort->setRange(1, 65535);
    spnPort->setValue(settings.port());
    txtChannel = new QLineEdit(settings.channelToJoin(), this);
    txtChannel->setPlaceholderText(tr("Optional"));
    chkReconnect = new QCheckBox(tr("&Reconnect when the connection is lost"), this);
    chkReconnect->setChecked(settings.reconnectSettings().isOn());
    chkRejoin = new QCheckBox(tr("Re&join the channel I was in after reconnecting"), this);
    chkRejoin->setChecked(settings.reconnectSettings().rejoins());

    lblKeychain =
        new QLabel(tr("No keychain is available: the password is kept for this run only."), this);
    lblKeychain->setVisible(!settings.keychain().isAvailable());
    const AccountSettings::RunOverrides &run = settings.runOverrides();
    // Collects the overridden fields for the notice; with a name and a port given it reads "name,
    // port". An empty list hides the label.
    QStringList given;
    if (run.accountName)
        given << tr("name");
    if (run.host)
        given << tr("host");
    if (run.port)
        given << tr("port");
    lblRunOverride = new QLabel(
        tr("From the command line, for this run only: %1. A value you change here is saved.")
            .arg(given.join(u", "_s)),
        this);
    lblRunOverride->setVisible(!given.isEmpty());
    lblRunOverride->setWordWrap(true);
    lblProblem = new QLabel(this);
    lblProblem->setStyleSheet(u"color: #b00020"_s);
    lblProblem->setWordWrap(true);
    lblProblem->hide();
    // The stored password may still be on its way from the keychain.
    connect(&settings.keychain(), &PasswordKeychain::settled, this, [this] {
        lblKeychain->setVisible(!m_settings.keychain().isAvailable());
        // setText() clears the modified flag, so refilling the field does not count as an edit.
        // Once the user has typed, a late answer from the keychain no longer replaces the text.
        if (!txtPassword->isModified())
            showStoredPassword();
    });
    // Started only after the connection above is made and the widgets its handler touches exist,
    // so the answer finds both ready.
    settings.keychain().fetchStored();

    auto *form = new QFormLayout;
    form->addRow(tr("&Name:"), txtName);
    form->addRow(tr("&Password:"), txtPassword);
    form->addRow(QString(), lblKeychain);
    form->addRow(tr("&Host:"), txtHost);
    form->addRow(tr("P&ort:"), spnPort);
    form->addRow(QString(), lblRunOverride);
    form->addRow(tr("C&hannel to join:"), txtChannel);
    form->addRow(QString(), chkReconnect);
    form->addRow(QString(), chkRejoin);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &AccountDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &AccountDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lblProblem);
    layout->addWidget(buttons);
}

void AccountDialog::accept()
{
    // The checks form one chain, so only the first problem is reported. All of them run before the
    // first setter, so a refused OK saves nothing.
    QLineEdit *refused = nullptr;
    if (hasLineBreak(txtName->text())) {
        lblProblem->setText(tr("The name must not contain a line break (CR or LF)."));
        refused = txtName;
    } else if (hasLineBreak(txtPassword->text())) {
        lblProblem->setText(tr("The password must not contain a line break (CR or LF)."));
        refused = txtPassword;
    } else if (!txtChannel->text().isEmpty() && !isJoinableChannel(txtChannel->text())) {
        lblProblem->setText(tr("The channel to join must not begin with \"/\" nor contain a "
                               "control character or a line break."));
        refused = txtChannel;
    }
    if (refused) {
        lblProblem->show();
        refused->setFocus();
        // Returning without QDialog::accept() keeps the dialog open with the user's input intact.
        return;
    }

    // What the command line gave for this run stays unsaved unless the user changed it.
    const AccountSettings::RunOverrides &run = m_settings.runOverrides();
    // An empty optional differs from any value, so without an override the field is written even
    // if unchanged. With an override of port 7000, leaving 7000 skips the write, while 7001 is
    // saved.
    if (run.accountName != txtName->text())
        m_settings.setAccountName(txtName->text());
    if (run.host != txtHost->text())
        m_settings.setHost(txtHost->text());
    if (run.port != spnPort->value())
        m_settings.setPort(spnPort->value());
    if (chkReconnect->isChecked() != m_settings.reconnectSettings().isOn())
        m_settings.reconnectSettings().setOn(chkReconnect->isChecked());
    if (chkRejoin->isChecked() != m_settings.reconnectSettings().rejoins())
        m_settings.reconnectSettings().setRejoins(chkRejoin->isChecked());
    if (txtChannel->text() != m_settings.channelToJoin())
        m_settings.setChannelToJoin(txtChannel->text());
    // Only a password the user changed goes to the keychain: an unchanged field never
    // overwrites what the keychain holds, nor stores the default.
    if (txtPassword->text() != m_shownPassword)
        m_settings.setAccountPassword(txtPassword->text());
    // The base class closes the dialog with the Accepted result; only reached once every changed
    // value has been handed to the settings.
    QDialog::accept();
}

// Keeps the field and m_shownPassword equal, so that any later difference between them comes from
// the user. Updating one without the other would make accept() store a password nobody typed.
void AccountDialog::showStoredPassword()
{
    m_shownPassword = m_settings.accountPassword();
    txtPassword->setText(m_shownPassword);
}
