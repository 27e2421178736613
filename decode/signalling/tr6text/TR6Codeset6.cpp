// The contents of the 1TR6 codeset-6 elements and the printers several
// elements share: service indicator, facility codes, activated features and
// transmission attributes.
#include <iterator>

#include "SortedTable.h"
#include "TR6.h"

namespace {

using VT = SignallingDecoderBase::ValueText;

// Shown by the call category decoder for bit patterns without a text of their own. It stands in
// the detail line only; no summary text goes with it.
constexpr const char* kReserved = "Value is reserved. Not decoded yet.";
// The text of value 0 in each additional-information table below. Those rows carry no summary
// text, so a service without further information is named by its own tag alone.
constexpr const char* kNoInformation = "Keine Zusatzinformationen";

// The columns are the first and last value of the row, the detail text and the summary text; here
// each row covers a single value. The summary texts start with a blank because they are appended
// straight after the service tag.
constexpr VT kTelephonyInfo[] = {
    {0, 0, kNoInformation, nullptr},
    {1, 1, "ISDN-Fernsprechen 3,1 kHz", " ISDN3.1k"},
    {2, 2, "Fernsprechen analog", " analog"},
    {3, 3, "ISDN-Fernsprechen 7 kHz", " ISDN7k"},
};

// The literals are split after \x81 because a hexadecimal escape takes in every hex digit that
// follows it. Unsplit, the b and e of "ber" would be read as part of the escape. Before letters
// such as r, h or M no split is needed. The same holds for every code page 850 letter in these
// tables.
constexpr VT kAbInfo[] = {
    {0, 0, kNoInformation, nullptr},
    {1, 1, "Fax Gruppe 2", " F2"},
    {2, 2, "Fax Gruppe 3", " F3"},
    {3, 3,
     "Daten \x81"
     "ber Modem",
     " D\x81M"},
    {4, 4,
     "Btx \x81"
     "ber Modem",
     " B\x81M"},
};

// clang-format off
constexpr VT kX21Info[] = {
    {0, 0, kNoInformation, nullptr},
    {4, 4, "UC 4", " UC4"},
    {5, 5, "UC 5", " UC5"},
    {6, 6, "UC 6", " UC6"},
    {12, 12, "UC 19 (alt: UC 30)", " UC19"},
};
// clang-format on

// clang-format off
constexpr VT kX25Info[] = {
    {0, 0, kNoInformation, nullptr},
    {1, 1, "UC 8", nullptr},
    {2, 2, "UC 9", nullptr},
    {3, 3, "UC 10", nullptr},
    {4, 4, "UC 11", nullptr},
    {5, 5, "UC 13 (alt: UC 30)", nullptr},
    {6, 6, "19,2 kbit/s", nullptr},
};
// clang-format on

constexpr VT kPictureTelephoneInfo[] = {
    {0, 0, kNoInformation, nullptr},
    {1, 1, "Ton 3,1 kHz", " Ton3.1k"},
    {2, 2, "Ton 7 kHz", " Ton7k"},
    {3, 3, "Bild", " Bild"},
};

// One service of the service indicator. The tag goes to the summary and the text to the detail
// line. Rows written with three values keep the defaults of the last two members and so have no
// table of additional information.
struct Service {
    uint8_t id;
    const char* tag;
    const char* text;
    // The additional-information values; null: shown as a bit picture only.
    const VT* info = nullptr;
    // Belongs to info and is read only when info is not null. WithInfo sets both together.
    size_t infoCount = 0;
};

// Takes the table by reference to an array, so the row count comes from its type and cannot drift
// from the table when rows are added. The service keeps a bare pointer, so the table must have
// static storage, as those at namespace scope do.
template <size_t N> constexpr Service WithInfo(uint8_t id, const char* tag, const char* text, const VT (&info)[N]) {
    return Service{id, tag, text, info, N};
}

// Keep the ids ascending and unique, since the lookup is by sorted key. Two services may share a
// tag: 0x07 and 0x08 both show Daten64k in the summary and differ only in the detail text and the
// additional information.
constexpr Service kServices[] = {
    WithInfo(0x01, " Fernspr", "Fernsprechen", kTelephonyInfo),
    WithInfo(0x02, " a/b", "a/b - Dienste", kAbInfo),
    WithInfo(0x03, " X21", "X.21 - Dienste", kX21Info),
    {0x04, " TelF4", "Telefax Gruppe 4"},
    {0x05, " BTX64k", "Btx (64 kbit/s)"},
    {0x07, " Daten64k",
     "Daten\x81"
     "bertragung (64 kbit/s)"},
    WithInfo(0x08, " Daten64k", "X.25 - Dienste", kX25Info),
    {0x09, " Telet64k", "Teletex 64"},
    {0x0A, " MM", "Mixed Mode"},
    {0x0D, " FernW", "Fernwirken"},
    {0x0E, " GrTel", "Grafiktelefondienste"},
    {0x0F, " BTXns", "Bildschirmtext (neuer Standard)"},
    WithInfo(0x10, " BTel", "Bildtelefon", kPictureTelephoneInfo),
};
// The key used by both the order check below and the lookup in ProtocolOutputTR6ServiceIndicator,
// so that the two cannot disagree on what the table is sorted by.
constexpr auto kServiceOf = [](const Service& s) { return s.id; };
// A row added out of order stops the build here instead of making services unfindable at run time.
// The count has to be changed along with the table.
static_assert(std::size(kServices) == 13 && ls::SortedByKey(kServices, kServiceOf));

// Facility codes with their hexadecimal form as the token.
// clang-format off
constexpr VT kFacilityCodes[] = {
    {0x01, 0x01, "Sperre", "0x01"},
    {0x02, 0x02, "Anrufumleitung", "0x02"},
    {0x03, 0x03, "Anrufweiterschaltung", "0x03"},
    {0x04, 0x04, "Automatischer R\x81" "ckruf: Anforderung durch A-Tln", "0x04"},
    {0x05, 0x05, "Automatischer R\x81" "ckruf: B-Tln frei", "0x05"},
    {0x06, 0x06, "Automatischer R\x81" "ckruf: Verb. im Netz aufgebaut", "0x06"},
    {0x07, 0x07, "Automatischer Weckdienst", "0x07"},
    {0x08, 0x08, "Daten ankommender Gespr.: Eintragen in die Anruf-Liste durch A-Tln", "0x08"},
    {0x09, 0x09, "Daten ankommender Gespr.: L\x94schen bzw. Gel\x94scht", "0x09"},
    {0x0A, 0x0A, "Daten ankommender Gespr.: Anrufliste vorhanden", "0x0A"},
    {0x0B, 0x0B, "Geb\x81hren\x81" "bernahme", "0x0B"},
    {0x0D, 0x0D, "Kurzwahl", "0x0D"},
    {0x0E, 0x0E, "Konferenz", "0x0E"},
    {0x0F, 0x0F, "B-Kanal \x81" "bernehmen", "0x0F"},
    {0x10, 0x10, "Aktivschalten einer gehaltenen Verbindung", "0x10"},
    {0x11, 0x11, "Dreierkonferenz", "0x11"},
    {0x12, 0x12, "Einseitiger Dienst- bzw. Endger\x84tewechsel", "0x12"},
    {0x13, 0x13, "Zweiseitiger Dienstwechsel", "0x13"},
    {0x14, 0x14, "Rufnummer-Identifizierung", "0x14"},
    {0x15, 0x15, "Geschlossene Benutzergruppe (CUG)", "0x15"},
    {0x17, 0x17, "Anzeige '\x81" "bergebener Ruf'", "0x17"},
    {0x18, 0x18, "Anzeige 'R\x81" "ckruf m\x94glich' / 'R\x81" "ckruf'", "0x18"},
    {0x19, 0x19, "R\x81" "ckruf L\x94schung", "0x19"},
    {0x1A, 0x1A, "Anzeige 'umgeleiteter/weitergeleiteter Ruf'", "0x1A"},
    {0x1B, 0x1B, "Unterdr\x81" "cken A-Rufnummer", "0x1B"},
    {0x1C, 0x1C, "Anzeige 'Geb\x81hren\x81" "bernahme' nicht m\x94glich", "0x1C"},
    {0x1D, 0x1D, "Nutzung der Verbindung aktivieren", "0x1D"},
    {0x1E, 0x1E, "Nutzung der Verbindung deaktivieren", "0x1E"},
    {0x1F, 0x1F, "Semipermanente Verbindung (SPV)", "0x1F"},
    {0x23, 0x23, "R\x81" "ckwechsel bei zweiseitigem Dienstwechsel (nur NStAnl)", "0x23"},
    {0x24, 0x24, "Anrufumleitung im privaten Netz", "0x24"},
    {0xFF, 0xFF, "reserviert f\x81r zuk\x81nftige Erweiterungen", "Res"},
};
// clang-format on
static_assert(std::size(kFacilityCodes) == 32);

// clang-format off
constexpr VT kPrivateFacilityCodes[] = {
    {0x01, 0x01, "Rufumleitung fest", "0x01"},
    {0x02, 0x02, "Rufumleitung/Rufweiterschaltung beim Ziel", "0x02"},
    {0x03, 0x03, "R\x81" "ckruf", "0x03"},
    {0x04, 0x04, "Freigabe 'follow me'", "0x04"},
    {0x05, 0x05, "Rufweiterschaltung fest", "0x05"},
    {0x06, 0x06, "Rufweiterschaltung sofort fest", "0x06"},
    {0x07, 0x07, "Rufweiterschaltung sofort variabel", "0x07"},
    {0x08, 0x08, "\x9A" "bergabe", "0x08"},
    {0x09, 0x09, "\x9A" "bernahme", "0x09"},
    {0x0A, 0x0A, "\x9A" "bernahme m\x94glich", "0x0A"},
    {0x0B, 0x0B, "\x9A" "bernahme nicht m\x94glich", "0x0B"},
    {0x0C, 0x0C, "Anklopfen m\x94glich", "0x0C"},
    {0x0D, 0x0D, "Anklopfen", "0x0D"},
    {0x0E, 0x0E, "Aufschalten m\x94glich", "0x0E"},
    {0x0F, 0x0F, "Aufschalten", "0x0F"},
    {0x10, 0x10, "Variable Konferenz", "0x10"},
    {0x11, 0x11, "Konferenz erweitern", "0x11"},
    {0x12, 0x12, "Feste Konferenz", "0x12"},
    {0x13, 0x13, "Konferenz verkleinert", "0x13"},
    {0x14, 0x14, "Rundspruch", "0x14"},
    {0x15, 0x15, "Aus Konf. herausgesch.", "0x15"},
    {0x17, 0x17, "\x9A" "bergabe Masterfunktion", "0x17"},
    {0x18, 0x18, "Trennen", "0x18"},
};
// clang-format on
static_assert(std::size(kPrivateFacilityCodes) == 23);

// The private facilities a status may name.
constexpr uint8_t kPrivateStatusCodes[] = {0x01, 0x02, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x10, 0x12, 0x14};

// clang-format off
constexpr VT kActivatedFeatures[] = {
    {0x01, 0x01, "Sperre gegen abg. Verbindungen aktiv", nullptr},
    {0x02, 0x02, "Anrufumleitung aktiviert", nullptr},
    {0x03, 0x03, "Anrufweiterschaltung aktiviert", nullptr},
    {0x04, 0x04, "Mindestens ein automatischer R\x81" "ckruf ist angefordert", nullptr},
    {0x06, 0x06, "Speicher zum Aufzeichnen ankommender Verbindungsdaten ist vorhanden", nullptr},
    {0x07, 0x07, "Mindestens ein Weckruf ist eingerichtet", nullptr},
    {0x08, 0x08,
     "Mindestens ein Eintrag im Speicher zum Aufzeichnen von Daten ankommender Verbindungen vorhanden", nullptr},
    {0x0C, 0x0C,
     "St\x84ndige Geb\x81hren\x81"
     "bernahme bei ankommenden Verbindungen (B-Teilnehmer) ist aktiviert",
     nullptr},
    {0x0D, 0x0D, "Speicher f\x81r Kurzwahl ist vorhanden", nullptr},
    {0x15, 0x15, "Anschlu\xE1 geh\x94rt zu einer geschlossenen Benutzergruppe", nullptr},
    {0x16, 0x16, "Geb\x81hrenanzeige eingerichtet", nullptr},
    {0x17, 0x17, "Rufnummernidentifizierung b\x94swilliger Anrufe eingerichtet", nullptr},
    {0x1F, 0x1F, "Ruhe vor dem Telefon aktiv", nullptr},
};
// clang-format on

constexpr VT kCalledPartyStatus[] = {
    {1, 1, "keine Angabe", nullptr},
    {2, 2, "Tln wird gerufen", nullptr},
};

// Keyed by the low seven bits of a transmission attribute octet, with the flag in bit 8 masked off
// before the lookup.
constexpr VT kSatellites[] = {
    {0, 0, "keine Satellitenverbindung", nullptr},
    {1, 1, "eine Satellitenverbindung enthalten", nullptr},
    {2, 2, "zwei Satellitenverbindungen enthalten", nullptr},
    {3, 3, "drei Satellitenverbindungen enthalten", nullptr},
};

// clang-format off
constexpr VT kCallKind[] = {
    {0, 0, "Unbekannt", nullptr},
    {1, 1, "Internverbindung", nullptr},
    {2, 2, "Vermittlungsplatzverbindung", nullptr},
    {3, 3, "Amtsverbindung", nullptr},
    {4, 4, "Querverbindung", nullptr},
    {5, 5, "Dringende Verbindung", nullptr},
    {6, 6, "R\x81" "ckruf", nullptr},
    {7, 7, "Abgefragte Amtsverbindung", nullptr},
    {8, 8, "Wiederanruf", nullptr},
    {9, 9, "Sondereinrichtungsverbindung", nullptr},
    {10, 10, "R\x81" "ckfrageverbindung", nullptr},
};
// clang-format on

} // namespace

// Looks the service up and, for a known one, interprets the first octet of `after` by that
// service's own table. The same value thus reads differently per service: 1 is "ISDN-Fernsprechen
// 3,1 kHz" after service 0x01, but "Fax Gruppe 2" after service 0x02. It lists no leftover octets
// itself; the return value leaves that to the caller.
uint16_t TR6::ProtocolOutputTR6ServiceIndicator(uint8_t s, const ls::ByteReader& after) {
    const uint16_t n = uint16_t(after.size());
    Detail("Service: ");
    const Service* service = ls::FindSorted(kServices, kServiceOf, s);
    if (!service) {
        AddValueText("", s, 0xFF, ValueNumbers::kHexAndDecimal);
        // Without a known service the meaning of the next octet is open, so it is not consumed and
        // all n octets are reported as undecoded.
        return n;
    }
    // Service 2's tag closes the line before its text.
    Summary(service->tag);
    if (s == 0x02) CloseLine();
    DetailClose(service->text);
    // The service octet was the last one. Returning here keeps at(0) inside the view and n - 1
    // from wrapping around to 65535.
    if (n == 0) return 0;
    const uint8_t a = after.at(0);
    if (service->info) {
        AddOctetBits(a, 0, "     Additional Information: ");
        ShowValue(a, 0xFF, service->info, service->infoCount);
    } else {
        AddOctetBits(a, 1, "     Additional Information: ");
    }
    // One octet, the additional information, has been consumed, whether or not its value had a row
    // in the table.
    return uint16_t(n - 1);
}

// The index s must lie inside `c`. When it is the last octet the slice is empty, which the service
// indicator accepts.
void TR6::ServiceIndicatorAt(const ls::ByteReader& c, size_t s) {
    // The undecoded octets are a tail, so its start is the size less their number. With five
    // octets and s = 2, two follow the service: a known service leaves 1 and the listing starts at
    // index 4, an unknown one leaves 2 and it starts at index 3.
    const uint16_t left = ProtocolOutputTR6ServiceIndicator(c.at(s), c.slice(s + 1, c.size()));
    // What the service indicator did not decode is the end of the contents.
    if (left) ListFrom(c, c.size() - left);
}

// Shared by the facility select element and the network-specific facilities of codeset 0. Private
// facilities number their codes differently and use their own table: 0x02 is "Anrufumleitung" here
// and "Rufumleitung/Rufweiterschaltung beim Ziel" there.
void TR6::ProtocolOutputTR6FacilityCode(uint8_t code) {
    Detail("Facility Code: ");
    Summary(" FacCode:");
    ShowValue(code, 0xFF, kFacilityCodes);
}

// Each octet is a complete feature code, not a bit mask, so the number of octets is the number of
// features shown. An empty view prints nothing.
void TR6::ProtocolOutputTR6ActivatedFeatures(const ls::ByteReader& octets) {
    for (size_t i = 0; i < octets.size(); ++i) {
        AddOctetBits(octets.at(i), 0, "     Aktiviertes DM: ");
        ShowValue(octets.at(i), 0xFF, kActivatedFeatures);
    }
}

// Each octet is decoded on its own, and bit 8 is shown as the flag without ending the loop; only
// the size of the view does that.
void TR6::ProtocolOutputTR6TransmitAttributes(const ls::ByteReader& octets) {
    for (size_t i = 0; i < octets.size(); ++i) {
        const uint8_t o = octets.at(i);
        AddOctetBits(o, 1, "     octet");
        SingleBit(o, 8, "      Flag: ", "request", "indication");
        // The mask drops the flag, so 0x02 and 0x82 both give 2, "zwei Satellitenverbindungen
        // enthalten". Values above 3 have no row.
        Field(o, 7, 1, "      Attributes: ", 0x7F, kSatellites);
    }
}

// Octet 3 is the service itself, so the service indicator starts at index 0. Contents 01 01 give
// "Fernsprechen" with "ISDN-Fernsprechen 3,1 kHz" and leave nothing to list.
void TR6::ProtocolOutputTR6ServiceIndicatorElement(const ls::ByteReader& c) {
    AddOctetBits(c.at(0), 0, "     octet 3: ");
    ServiceIndicatorAt(c, 0);
}

// The date is printed as text and not parsed. The cast loses nothing, as the size comes from a
// single length octet and is at most 255.
void TR6::ProtocolOutputTR6Date(const ls::ByteReader& c) {
    OutputPrintableRun(c.data(), uint16_t(c.size()), "     Date: ", 9);
}

// Octet 3 is the facility code, octet 4 the service it applies to and octet 5 the additional
// information. Contents 02 01 01 are decoded completely and nothing is listed. With a fourth octet
// the service indicator returns 1, and the listing starts again from octet 3.
void TR6::ProtocolOutputTR6FacilitySelect(const ls::ByteReader& c) {
    AddOctetBits(c.at(0), 0, "     octet 3: ");
    ProtocolOutputTR6FacilityCode(c.at(0));
    // A facility code may come without a service; the next step would read past the view.
    if (c.size() == 1) return;
    AddOctetBits(c.at(1), 0, "     ");
    // With octets the service indicator left, the whole contents are listed.
    if (ProtocolOutputTR6ServiceIndicator(c.at(1), c.slice(2, c.size())) > 0) ListFrom(c, 0);
}

// The contents are nothing but feature codes from octet 3 on, so the shared printer gets the whole
// view.
void TR6::ProtocolOutputTR6FacilityStatus(const ls::ByteReader& c) { ProtocolOutputTR6ActivatedFeatures(c); }

void TR6::ProtocolOutputTR6CalledPartyStatus(const ls::ByteReader& c) {
    AddOctetBits(c.at(0), 0, "     octet 3: Status: ");
    ShowValue(c.at(0), 0xFF, kCalledPartyStatus);
    ListFrom(c, 0);
}

void TR6::ProtocolOutputTR6TransmitAttributesElement(const ls::ByteReader& c) {
    ProtocolOutputTR6TransmitAttributes(c);
}

// Contents 10 03 show how it works: in octet 3 bits 6 and 5 are 01, one field of category
// parameters, and the low bits are 0 as prescribed. Bit 8 is clear, so octet 4 follows, and its
// low bits give 3, "Amtsverbindung". With 90 as octet 3 the decoding ends there, and any further
// octets are only listed.
void TR6::ProtocolOutputTR6CallCategory(const ls::ByteReader& c) {
    const uint8_t o3 = c.at(0);
    AddOctetBits(o3, 1, "     octet 3:");
    SingleBit(o3, 7, "      Richtung: ", "Ziel zu Ursprung", "Ursprung zu Ziel");
    AddBitRange(o3, 6, 5, 0, "      ");
    DetailClose((o3 & 0x30) == 0x10 ? "Ein Feld f\x81r Kategorieparameter" : kReserved);
    AddBitRange(o3, 4, 1, 0, "      ");
    DetailClose((o3 & 0x0F) == 0 ? "fest vorgeschrieben" : kReserved);
    // Bit 8 set: octet 3 is the last of its group, there is no octet 4.
    size_t decoded = 1;
    if (!(o3 & 0x80)) {
        // Bit 8 announces an octet 4 that the element does not hold; its length wins over the
        // extension bit.
        if (c.size() == 1) return;
        const uint8_t o4 = c.at(1);
        decoded = 2;
        AddOctetBits(o4, 1, "     octet 4:");
        AddBitRange(o4, 7, 6, 0, "      ");
        if (o4 & 0x30) {
            DetailClose(kReserved);
        } else {
            DetailClose("Kennzeichnung Feld 'Anrufart'");
            Field(o4, 5, 1, "      Anrufart: ", 0x1F, kCallKind);
        }
    }
    // Starts behind the last octet interpreted: index 1 after octet 3 alone, index 2 when octet 4
    // was decoded too.
    ListFrom(c, decoded);
}

// Octet 3 must be 0 for the rest to be interpreted, then come the facility code and an optional
// service indicator. Contents 00 0D 01 01 show "Anklopfen" for telephony at 3,1 kHz.
void TR6::ProtocolOutputTR6PrivateFacilities(const ls::ByteReader& c) {
    const uint8_t o3 = c.at(0);
    AddOctetBits(o3, 1, "     octet 3: ");
    // With another value in octet 3 the layout of the following octets is not assumed, so they are
    // listed and no facility code enters the summary.
    if (o3 != 0) {
        ListFrom(c, 1);
        return;
    }
    if (c.size() == 1) return;
    const uint8_t o4 = c.at(1);
    AddOctetBits(o4, 0, "     octet 4: Facility-code");
    Summary(" FacCode:");
    ShowValue(o4, 0xFF, kPrivateFacilityCodes);
    // The service indicator is optional. It needs at least its service octet at index 2; the
    // additional information behind it may be absent.
    if (c.size() < 3) return;
    AddOctetBits(c.at(2), 1, "     octet 5: ");
    ServiceIndicatorAt(c, 2);
}

// Names one activated private facility. Its text goes to the detail line only; unlike in the
// private facilities element, no facility code is added to the summary.
void TR6::ProtocolOutputTR6PrivateFacilityStatus(const ls::ByteReader& c) {
    const uint8_t o3 = c.at(0);
    AddOctetBits(o3, 0, "     octet 3: Aktiviertes Leistungsmerkmal: ");
    const VT* row = nullptr;
    // The texts come from the full table, but only codes in the status list may use them. Code
    // 0x03, "Rückruf", has a row there yet is not in the list, so it is shown as a number.
    for (uint8_t code : kPrivateStatusCodes)
        if (code == o3) row = Find(kPrivateFacilityCodes, o3);
    if (row) DetailClose(row->detail);
    else AddValueText("", o3, 0xFF, ValueNumbers::kHexAndDecimal);
    ListFrom(c, 1);
}
