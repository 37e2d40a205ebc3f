#pragma once

#include <QString>
#include <vector>

namespace folvan {

// What the pages of a scan say of their vehicle: its registration plate and its holder's name.
struct VehicleIdentity {
    // "AB-123-CD" (the current format) or "1234 AB 56" (the former one); empty when no page gives one.
    QString plate;
    // As the registration certificate prints it, without a trailing legal form ("TRANSPORTS DUPONT");
    // empty when no page gives it.
    QString holder;

    bool operator==(const VehicleIdentity&) const = default;
};

// The text that the analysis of a page read on it, with the type it gave the page.
struct PageReading {
    QString type;
    QString text; // lines joined by "\n"
};

// The rule that reads a vehicle's plate and holder from the text of its pages. Pure; never fails.
namespace VehicleReading {

// The plate written in the text of a page of that type, or "". The current format is taken anywhere on
// the page; the former one, whose shape numbers and postcodes can take, only on a line that names the
// registration (field A of the certificate, "immatriculation", "immatriculé"). Normalised: upper case,
// "AB-123-CD" or "1234 AB 56".
QString plateIn(const QString& text, const QString& type);
// The holder printed in field C.1 of a registration certificate, or "" for any other page.
QString holderIn(const QString& text, const QString& type);
// The plate of the first page that gives one, the pages taken by type: the registration certificate,
// then invoices, the sale certificate, the mandate, then every other typed page; in page order within
// a type. Pages without a type never count. The holder likewise, from the certificates.
VehicleIdentity identity(const std::vector<PageReading>& pages);

} // namespace VehicleReading
} // namespace folvan
