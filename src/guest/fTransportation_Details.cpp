/*
 * Shows one booking read-only in four groups of selectable labels. The constructor creates every
 * value label through one helper that records it in fields_ under its column name. showRow later
 * copies each recorded column from a booking row into its label, so a new field needs only a label
 * call with the column's name. Nothing is written back to the booking.
 */
#include "guest/fTransportation_Details.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/TableObject.h"
#include "forms/FormText.h"
#include "forms/WindowHabits.h"

namespace tavolin {

namespace {
using tavolin::forms::s;
}  // namespace

Tf_Transportation_Details::Tf_Transportation_Details() {
    setObjectName(s("f_Transportation_Details"));
    setWindowTitle(s("Reservation's Details"));
    // Each label is registered in fields_ under its column name, which showRow uses to read that
    // column; keys must be unique, since a repeated key would replace the earlier label in the
    // hash and leave it never filled.
    auto label = [this](const QString& key) {
        auto* l = new QLabel;
        l->setObjectName(s("L") + key);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        fields_.insert(key, l);
        return l;
    };
    // Two columns in one row ("date time", "driver phone").
    auto pair = [&label](const char* a, const char* b) {
        auto* row = new QHBoxLayout;
        row->addWidget(label(s(a)));
        row->addWidget(label(s(b)));
        row->addStretch();
        return row;
    };

    auto* companyBox = new QGroupBox(s("Transportation Company: "));
    auto* company = new QFormLayout(companyBox);
    company->addRow(s("Company:"), label(s("Company")));
    company->addRow(s("Vehicle:"), label(s("Car")));
    company->addRow(s("Driver:"), pair("Driver", "DriverPhone"));

    auto* changesBox = new QGroupBox(s("Changes: "));
    auto* changes = new QFormLayout(changesBox);
    changes->addRow(s("Booked By:"), label(s("UserName")));
    changes->addRow(s("Booked Date / Time:"), pair("DateBooked", "TimeBooked"));
    changes->addRow(s("Confirmed By:"), label(s("UserConfIDName")));
    changes->addRow(s("Confirmed Date / Time:"), pair("UserConfDate", "UserConfTime"));
    changes->addRow(s("Completed By:"), label(s("UserNameCompleted")));
    changes->addRow(s("Completed Date / Time:"), pair("DateCompleted", "TimeCompleted"));
    changes->addRow(s("Canceled By:"), label(s("UserNameCanceled")));
    changes->addRow(s("Canceled Date / Time:"), pair("DateCanceled", "TimeCanceled"));

    auto* flightBox = new QGroupBox(s("Flight Information: "));
    auto* flight = new QFormLayout(flightBox);
    flight->addRow(s("Flight #:"), label(s("FlightNumber")));
    flight->addRow(s("Time:"), label(s("FlightTime")));
    flight->addRow(s("Guest Phone:"), label(s("GuestPhone")));

    auto* detailsBox = new QGroupBox(s("Details: "));
    auto* details = new QFormLayout(detailsBox);
    details->addRow(s("Status:"), label(s("Status")));
    // The booking's ID column is what is shown as the confirmation number.
    details->addRow(s("Confirmation Number:"), label(s("ID")));
    details->addRow(s("Passengers:"), label(s("Passengers")));
    details->addRow(s("Luggage:"), label(s("Luggage")));
    details->addRow(s("Payment:"), label(s("Payment")));
    auto* total = new QHBoxLayout;
    // A plain label outside fields_, so showRow never overwrites the currency sign.
    total->addWidget(new QLabel(s("US$")));
    total->addWidget(label(s("Total")));
    total->addStretch();
    details->addRow(s("Total Price:"), total);

    BtnExit = new QPushButton(s("Exit"));
    BtnExit->setObjectName(s("BtnExit"));
    auto* left = new QVBoxLayout;
    left->addWidget(companyBox);
    left->addWidget(changesBox);
    auto* right = new QVBoxLayout;
    right->addWidget(flightBox);
    right->addWidget(detailsBox);
    auto* columns = new QHBoxLayout;
    // Equal stretch factors give the two columns the same share of the width.
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnExit);
    auto* root = new QVBoxLayout(this);
    root->addLayout(columns);
    root->addLayout(buttons);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    closeOnEscape(this);
    resize(720, 400);
}

void Tf_Transportation_Details::showRow(const TableObject& booking) {
    // Fills every registered label from the booking column of the same name; the hash order does
    // not matter because each label is set on its own.
    for (auto it = fields_.begin(); it != fields_.end(); ++it) it.value()->setText(booking.text(it.key()));
}

}  // namespace tavolin
