/*
 * Builds the Phone Requests form from a PhoneSettings value and reads it back with `chosen`. Apply
 * emits `applied` with the current choices and leaves the window open. The owner reports back
 * through `showOutcome`, which also rewrites the address box. The code label takes the `code`
 * function's text once, at construction. The New Code button replaces it with each result of
 * `renewCode`.
 */
#include "collection_window/phone_requests_dialog.h"

#include "collection_window/named.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QNetworkInterface>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace platterix {

QStringList PhoneRequestsDialog::LocalAddresses() {
    // The loopback address is always first. Each further address is added once, and only when
    // KindOfAddress calls it private.
    QStringList addresses{QStringLiteral("127.0.0.1")};
    for (const QHostAddress& host : QNetworkInterface::allAddresses()) {
        const QString text = host.toString();
        if (KindOfAddress(text) == AddressKind::Private && !addresses.contains(text)) addresses.append(text);
    }
    return addresses;
}

PhoneRequestsDialog::PhoneRequestsDialog(const PhoneSettings& settings, std::function<QString()> code,
                                         std::function<QString()> renewCode, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("phoneRequestsDialog"));
    setWindowTitle(QStringLiteral("Phone Requests"));
    auto* form = new QFormLayout;

    enabled_ = Named(new QCheckBox(QStringLiteral("Guests may ask for songs from their phones")), "enabled");
    enabled_->setChecked(settings.enabled);
    form->addRow(enabled_);

    address_ = Named(new QComboBox, "address");
    // Editable, so an address outside the list can be typed. `setCurrentText` keeps the saved
    // address even when it is not among the items.
    address_->setEditable(true);
    address_->addItems(LocalAddresses());
    address_->setCurrentText(settings.address);
    form->addRow(QStringLiteral("&Address:"), address_);
    publicAllowed_ = Named(new QCheckBox(QStringLiteral("Allow an address outside the local network")),
                           "publicAllowed");
    publicAllowed_->setChecked(settings.publicAddressAllowed);
    form->addRow(publicAllowed_);

    port_ = Named(new QSpinBox, "port");
    // The spin box holds the port within PhoneSettings' minimum and maximum; a saved value outside
    // them is clamped by `setValue`.
    port_->setRange(PhoneSettings::kMinPort, PhoneSettings::kMaxPort);
    port_->setValue(settings.port);
    form->addRow(QStringLiteral("&Port:"), port_);

    waiting_ = Named(new QSpinBox, "songsWaiting");
    // At least one song per phone can be waiting. The upper limit comes from PhoneSettings.
    waiting_->setRange(1, PhoneSettings::kMaxSongsWaiting);
    waiting_->setValue(settings.songsWaitingPerPhone);
    form->addRow(QStringLiteral("Songs of one phone &waiting at once:"), waiting_);

    requests_ = Named(new QSpinBox, "requests");
    // Same pattern: from 1 up to the settings' limit per window.
    requests_->setRange(1, PhoneSettings::kMaxRequestsPerWindow);
    requests_->setValue(settings.requestsPer10Minutes);
    form->addRow(QStringLiteral("&Requests of one phone in 10 minutes:"), requests_);

    credits_ = Named(new QComboBox, "withCredits");
    credits_->addItem(QStringLiteral("No requests from phones"));
    credits_->addItem(QStringLiteral("Free requests from phones"));
    // Only Free selects the second item; any other value shows "No requests from phones".
    credits_->setCurrentIndex(settings.withCredits == PhonesWithCredits::Free ? 1 : 0);
    form->addRow(QStringLiteral("While songs cost &credits:"), credits_);

    // `code()` is called only here. Afterwards the label changes only through the New Code button.
    code_ = Named(new QLabel(code()), "code");
    code_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* renew = Named(new QPushButton(QStringLiteral("&New Code")), "renewCode");
    // `renewCode` is captured by copy and called on every click. Its result replaces the label
    // text.
    connect(renew, &QPushButton::clicked, this, [this, renewCode] { code_->setText(renewCode()); });
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(code_);
    codeRow->addWidget(renew);
    form->addRow(QStringLiteral("Code guests type (new every day):"), codeRow);

    outcome_ = Named(new QLabel, "outcome");
    outcome_->setTextFormat(Qt::PlainText);
    outcome_->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Apply | QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Apply)->setObjectName(QStringLiteral("apply"));
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            [this] { emit applied(chosen()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(outcome_);
    layout->addWidget(buttons);
}

PhoneSettings PhoneRequestsDialog::chosen() const {
    PhoneSettings s;
    s.enabled = enabled_->isChecked();
    // Spaces around a typed address are dropped.
    s.address = address_->currentText().trimmed();
    s.publicAddressAllowed = publicAllowed_->isChecked();
    s.port = port_->value();
    s.songsWaitingPerPhone = waiting_->value();
    s.requestsPer10Minutes = requests_->value();
    // The inverse of the mapping in the constructor: index 1 is Free, anything else None.
    s.withCredits = credits_->currentIndex() == 1 ? PhonesWithCredits::Free : PhonesWithCredits::None;
    return s;
}

void PhoneRequestsDialog::showOutcome(bool ok, const QString& address) {
    // A failed start is reported even when an address was given.
    if (!ok) {
        outcome_->setText(QStringLiteral("Phone requests could not start: see the notice line."));
    } else if (address.isEmpty()) {
        outcome_->setText(QStringLiteral("Phone requests are off."));
    } else {
        outcome_->setText(QStringLiteral("Phones open %1 and type the code.").arg(address));
    }
    // The address box is set to the address of `chosen().bounded()`, not to the text as typed.
    address_->setCurrentText(chosen().bounded().address);
}

}  // namespace platterix
