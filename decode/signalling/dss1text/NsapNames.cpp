// The names the NSAP address printer shows: ISO 3166 countries by their
// numeric code (as the list stood about the year 2000) and the organisations of
// the ISO 6523 register by their international code designator. A few texts of
// the register keep their Windows-1252 characters.
#include <iterator>

#include "NsapAddress.h"
#include "SortedTable.h"

namespace {

// One row of the country table, pairing a code with the text printed for it. The rows are
// compile-time constants that point at string literals, so a name taken from a row stays valid for
// the whole run and is not for a caller to free. Rows are ordered and looked up by code alone. The
// names play no part in the order, which is why AZERBAIJAN (0x031) stands before ARGENTINA
// (0x032).
struct Country {
    // Each decimal digit fills four bits, so the top four bits of a row's code are zero. Comparing
    // these values gives the same order as comparing the decimal codes: 0x096 is below 0x100 just
    // as 96 is below 100. A plain binary number does not work as a key. The integer 260 is 0x104,
    // the row of MYANMAR, while country 260 is the row 0x260, FRENCH SOUTHERN TERRITORIES.
    uint16_t code; // the three digits as BCD: 0x276 for 276
    // Points at a literal in each row and is never null, so the lookup can return it without a
    // further test.
    const char* name;
};

// Rows must stay in ascending order of code, because the lookup is written for a sorted table. A
// new country therefore goes to its numeric place, not to the end: FRANCE, METROPOLITAN with 0x249
// sits between 0x246 and 0x250. The codes have gaps, so the table cannot be indexed by code the
// way kIcdNames is indexed by designator. Adding or removing a row also means changing the
// expected count in the assertion below the table.
constexpr Country kCountries[] = {
    {0x004, "AFGHANISTAN"},
    {0x008, "ALBANIA"},
    {0x010, "ANTARCTICA"},
    {0x012, "ALGERIA"},
    {0x016, "AMERICAN SAMOA"},
    {0x020, "ANDORRA"},
    {0x024, "ANGOLA"},
    {0x028, "ANTIGUA AND BARBUDA"},
    {0x031, "AZERBAIJAN"},
    {0x032, "ARGENTINA"},
    {0x036, "AUSTRALIA"},
    {0x040, "AUSTRIA"},
    {0x044, "BAHAMAS"},
    {0x048, "BAHRAIN"},
    {0x050, "BANGLADESH"},
    {0x051, "ARMENIA"},
    {0x052, "BARBADOS"},
    {0x056, "BELGIUM"},
    {0x060, "BERMUDA"},
    {0x064, "BHUTAN"},
    {0x068, "BOLIVIA"},
    {0x070, "BOSNIA AND HERZEGOWINA"},
    {0x072, "BOTSWANA"},
    {0x074, "BOUVET ISLAND"},
    {0x076, "BRAZIL"},
    {0x084, "BELIZE"},
    {0x086, "BRITISH INDIAN OCEAN TERRITORY"},
    {0x090, "SOLOMON ISLANDS"},
    {0x092, "VIRGIN ISLANDS (BRITISH)"},
    {0x096, "BRUNEI DARUSSALAM"},
    {0x100, "BULGARIA"},
    {0x104, "MYANMAR"},
    {0x108, "BURUNDI"},
    {0x112, "BELARUS"},
    {0x116, "CAMBODIA"},
    {0x120, "CAMEROON"},
    {0x124, "CANADA"},
    {0x132, "CAPE VERDE"},
    {0x136, "CAYMAN ISLANDS"},
    {0x140, "CENTRAL AFRICAN REPUBLIC"},
    {0x144, "SRI LANKA"},
    {0x148, "CHAD"},
    {0x152, "CHILE"},
    {0x156, "CHINA"},
    {0x158, "TAIWAN, PROVINCE OF CHINA"},
    {0x162, "CHRISTMAS ISLAND"},
    {0x166, "COCOS (KEELING) ISLANDS"},
    {0x170, "COLOMBIA"},
    {0x174, "COMOROS"},
    {0x175, "MAYOTTE"},
    {0x178, "CONGO"},
    {0x180, "CONGO, THE DEMOCRATIC REPUBLIC OF THE"},
    {0x184, "COOK ISLANDS"},
    {0x188, "COSTA RICA"},
    {0x191, "CROATIA (local name: Hrvatska)"},
    {0x192, "CUBA"},
    {0x196, "CYPRUS"},
    {0x203, "CZECH REPUBLIC"},
    {0x204, "BENIN"},
    {0x208, "DENMARK"},
    {0x212, "DOMINICA"},
    {0x214, "DOMINICAN REPUBLIC"},
    {0x218, "ECUADOR"},
    {0x222, "EL SALVADOR"},
    {0x226, "EQUATORIAL GUINEA"},
    {0x231, "ETHIOPIA"},
    {0x232, "ERITREA"},
    {0x233, "ESTONIA"},
    {0x234, "FAROE ISLANDS"},
    {0x238, "FALKLAND ISLANDS (MALVINAS)"},
    {0x239, "SOUTH GEORGIA AND THE SOUTH SANDWICH ISLANDS"},
    {0x242, "FIJI"},
    {0x246, "FINLAND"},
    {0x249, "FRANCE, METROPOLITAN"},
    {0x250, "FRANCE"},
    {0x254, "FRENCH GUIANA"},
    {0x258, "FRENCH POLYNESIA"},
    {0x260, "FRENCH SOUTHERN TERRITORIES"},
    {0x262, "DJIBOUTI"},
    {0x266, "GABON"},
    {0x268, "GEORGIA"},
    {0x270, "GAMBIA"},
    {0x275, "PALESTINIAN TERRITORY, OCCUPIED"},
    {0x276, "GERMANY"},
    {0x288, "GHANA"},
    {0x292, "GIBRALTAR"},
    {0x296, "KIRIBATI"},
    {0x300, "GREECE"},
    {0x304, "GREENLAND"},
    {0x308, "GRENADA"},
    {0x312, "GUADELOUPE"},
    {0x316, "GUAM"},
    {0x320, "GUATEMALA"},
    {0x324, "GUINEA"},
    {0x328, "GUYANA"},
    {0x332, "HAITI"},
    {0x334, "HEARD AND MC DONALD ISLANDS"},
    {0x336, "HOLY SEE (VATICAN CITY STATE)"},
    {0x340, "HONDURAS"},
    {0x344, "HONG KONG"},
    {0x348, "HUNGARY"},
    {0x352, "ICELAND"},
    {0x356, "INDIA"},
    {0x360, "INDONESIA"},
    {0x364, "IRAN (ISLAMIC REPUBLIC OF)"},
    {0x368, "IRAQ"},
    {0x372, "IRELAND"},
    {0x376, "ISRAEL"},
    {0x380, "ITALY"},
    {0x384, "COTE D'IVOIRE"},
    {0x388, "JAMAICA"},
    {0x392, "JAPAN"},
    {0x398, "KAZAKHSTAN"},
    {0x400, "JORDAN"},
    {0x404, "KENYA"},
    {0x408, "KOREA, DEMOCRATIC PEOPLE'S REPUBLIC OF"},
    {0x410, "KOREA, REPUBLIC OF"},
    {0x414, "KUWAIT"},
    {0x417, "KYRGYZSTAN"},
    {0x418, "LAO PEOPLE'S DEMOCRATIC REPUBLIC"},
    {0x422, "LEBANON"},
    {0x426, "LESOTHO"},
    {0x428, "LATVIA"},
    {0x430, "LIBERIA"},
    {0x434, "LIBYAN ARAB JAMAHIRIYA"},
    {0x438, "LIECHTENSTEIN"},
    {0x440, "LITHUANIA"},
    {0x442, "LUXEMBOURG"},
    {0x446, "MACAU"},
    {0x450, "MADAGASCAR"},
    {0x454, "MALAWI"},
    {0x458, "MALAYSIA"},
    {0x462, "MALDIVES"},
    {0x466, "MALI"},
    {0x470, "MALTA"},
    {0x474, "MARTINIQUE"},
    {0x478, "MAURITANIA"},
    {0x480, "MAURITIUS"},
    {0x484, "MEXICO"},
    {0x492, "MONACO"},
    {0x496, "MONGOLIA"},
    {0x498, "MOLDOVA, REPUBLIC OF"},
    {0x500, "MONTSERRAT"},
    {0x504, "MOROCCO"},
    {0x508, "MOZAMBIQUE"},
    {0x512, "OMAN"},
    {0x516, "NAMIBIA"},
    {0x520, "NAURU"},
    {0x524, "NEPAL"},
    {0x528, "NETHERLANDS"},
    {0x530, "NETHERLANDS ANTILLES"},
    {0x533, "ARUBA"},
    {0x540, "NEW CALEDONIA"},
    {0x548, "VANUATU"},
    {0x554, "NEW ZEALAND"},
    {0x558, "NICARAGUA"},
    {0x562, "NIGER"},
    {0x566, "NIGERIA"},
    {0x570, "NIUE"},
    {0x574, "NORFOLK ISLAND"},
    {0x578, "NORWAY"},
    {0x580, "NORTHERN MARIANA ISLANDS"},
    {0x581, "UNITED STATES MINOR OUTLYING ISLANDS"},
    {0x583, "MICRONESIA, FEDERATED STATES OF"},
    {0x584, "MARSHALL ISLANDS"},
    {0x585, "PALAU"},
    {0x586, "PAKISTAN"},
    {0x591, "PANAMA"},
    {0x598, "PAPUA NEW GUINEA"},
    {0x600, "PARAGUAY"},
    {0x604, "PERU"},
    {0x608, "PHILIPPINES"},
    {0x612, "PITCAIRN"},
    {0x616, "POLAND"},
    {0x620, "PORTUGAL"},
    {0x624, "GUINEA-BISSAU"},
    {0x626, "EAST TIMOR"},
    {0x630, "PUERTO RICO"},
    {0x634, "QATAR"},
    {0x638, "REUNION"},
    {0x642, "ROMANIA"},
    {0x643, "RUSSIAN FEDERATION"},
    {0x646, "RWANDA"},
    {0x654, "ST. HELENA"},
    {0x659, "SAINT KITTS AND NEVIS"},
    {0x660, "ANGUILLA"},
    {0x662, "SAINT LUCIA"},
    {0x666, "ST. PIERRE AND MIQUELON"},
    {0x670, "SAINT VINCENT AND THE GRENADINES"},
    {0x674, "SAN MARINO"},
    {0x678, "SAO TOME AND PRINCIPE"},
    {0x682, "SAUDI ARABIA"},
    {0x686, "SENEGAL"},
    {0x690, "SEYCHELLES"},
    {0x694, "SIERRA LEONE"},
    {0x702, "SINGAPORE"},
    {0x703, "SLOVAKIA (Slovak Republic)"},
    {0x704, "VIET NAM"},
    {0x705, "SLOVENIA"},
    {0x706, "SOMALIA"},
    {0x710, "SOUTH AFRICA"},
    {0x716, "ZIMBABWE"},
    {0x724, "SPAIN"},
    {0x732, "WESTERN SAHARA"},
    {0x736, "SUDAN"},
    {0x740, "SURINAME"},
    {0x744, "SVALBARD AND JAN MAYEN ISLANDS"},
    {0x748, "SWAZILAND"},
    {0x752, "SWEDEN"},
    {0x756, "SWITZERLAND"},
    {0x760, "SYRIAN ARAB REPUBLIC"},
    {0x762, "TAJIKISTAN"},
    {0x764, "THAILAND"},
    {0x768, "TOGO"},
    {0x772, "TOKELAU"},
    {0x776, "TONGA"},
    {0x780, "TRINIDAD AND TOBAGO"},
    {0x784, "UNITED ARAB EMIRATES"},
    {0x788, "TUNISIA"},
    {0x792, "TURKEY"},
    {0x795, "TURKMENISTAN"},
    {0x796, "TURKS AND CAICOS ISLANDS"},
    {0x798, "TUVALU"},
    {0x800, "UGANDA"},
    {0x804, "UKRAINE"},
    {0x807, "MACEDONIA, THE FORMER YUGOSLAV REPUBLIC OF"},
    {0x818, "EGYPT"},
    {0x826, "UNITED KINGDOM"},
    {0x834, "TANZANIA, UNITED REPUBLIC OF"},
    {0x840, "UNITED STATES"},
    {0x850, "VIRGIN ISLANDS (U.S.)"},
    {0x854, "BURKINA FASO"},
    {0x858, "URUGUAY"},
    {0x860, "UZBEKISTAN"},
    {0x862, "VENEZUELA"},
    {0x876, "WALLIS AND FUTUNA ISLANDS"},
    {0x882, "SAMOA"},
    {0x887, "YEMEN"},
    {0x891, "YUGOSLAVIA"},
    {0x894, "ZAMBIA"},
};

// Extracts the key from a row. The order check and the search both use this one function, so the
// order that is checked at compile time is the same order the search relies on. If the key were
// ever changed, for example to a decimal value, both uses would follow together, but the codes
// passed in by callers would have to change as well.
constexpr auto kCodeOf = [](const Country& c) { return c.code; };
// Stops the build when a row is lost, added without updating the count, or put in the wrong place.
// A misplaced row would otherwise compile without complaint and show up only at run time, as a
// country that the search misses. Both conditions are evaluated by the compiler, so they cost
// nothing when the program runs.
static_assert(std::size(kCountries) == 240 && ls::SortedByKey(kCountries, kCodeOf));

// Index i holds the designator i + 1. An empty text is a designator without a
// name here.
// clang-format off
constexpr const char* kIcdNames[] = {
    "not assigned",  // 0001
    "System Information et Repertoire des Entreprise et des Etablissements: SIRENE",  // 0002
    "Codification Numerique des Etablissments Financiers En Belgique",  // 0003
    "NBS/OSI NETWORK",  // 0004
    "USA FED GOV OSI NETWORK",  // 0005
    "USA DOD OSI NETWORK",  // 0006
    "Organisationsnummer",  // 0007
    "LE NUMERO NATIONAL",  // 0008
    "SIRET-CODE",  // 0009
    "Organizational Identifiers for Structured Names under ISO 9541 Part 2",  // 0010
    // 0011
    "International Code Designator for the Identification of OSI-based, Amateur Radio Organizations, Network "
    "Objects and Application Services.",
    "European Computer Manufacturers Association : ECMA",  // 0012
    "VSA FTP CODE (FTP = File Transfer Protocol)",  // 0013
    "NIST/OSI Implememts' Workshop",  // 0014
    "Electronic Data Interchange: EDI",  // 0015
    "EWOS Object Identifiers",  // 0016
    "COMMON LANGUAGE",  // 0017
    "SNA/OSI Network",  // 0018
    "Air Transport Industry Services Communications Network",  // 0019
    "European Laboratory for Particle Physics: CERN",  // 0020
    "SOCIETY FOR WORLDWIDE INTERBANK FINANCIAL, TELECOMMUNICATION S.W.I.F.T.",  // 0021
    "OSF Distributed Computing Object Identification",  // 0022
    "Nordic University and Research Network: NORDUnet",  // 0023
    "Digital Equipment Corporation: DEC",  // 0024
    "OSI ASIA-OCEANIA WORKSHOP",  // 0025
    "NATO ISO 6523 ICDE coding scheme",  // 0026
    "Aeronautical Telecommunications Network (ATN)",  // 0027
    "International Standard ISO 6523",  // 0028
    "The All-Union Classifier of Enterprises and Organisations",  // 0029
    "AT&T/OSI Network",  // 0030
    "EDI Partner Identification Code",  // 0031
    "Telecom Australia",  // 0032
    "S G W OSI Internetwork",  // 0033
    "Reuter Open Address Standard",  // 0034
    "ISO 6523 - ICD",  // 0035
    "TeleTrust Object Identifiers",  // 0036
    "LY-tunnus",  // 0037
    "The Australian GOSIP Network",  // 0038
    "The OZ DOD OSI Network",  // 0039
    "Unilever Group Companies",  // 0040
    "Citicorp Global Information Network",  // 0041
    "DBP Telekom Object Identifiers",  // 0042
    "HydroNETT",  // 0043
    "Thai Industrial Standards Institute (TISI)",  // 0044
    "ICI Company Identification System",  // 0045
    "FUNLOC",  // 0046
    "BULL ODI/DSA/UNIX Network",  // 0047
    "OSINZ",  // 0048
    "Auckland Area Health",  // 0049
    "Firmenich",  // 0050
    "AGFA-DIS",  // 0051
    "Society of Motion Picture and Television Engineers (SMPTE)",  // 0052
    "Migros_Network M_NETOPZ",  // 0053
    "ISO6523 - ICDPCR",  // 0054
    "Energy Net",  // 0055
    "Nokia Object Identifiers (NOI)",  // 0056
    "Saint Gobain",  // 0057
    "Siemens Corporate Network",  // 0058
    "DANZNET",  // 0059
    "Data Universal Numbering System (D-U-N-S Number)",  // 0060
    "SOFFEX OSI",  // 0061
    "KPN OVN",  // 0062
    "ascomOSINet",  // 0063
    "UTC: Uniforme Transport Code",  // 0064
    "SOLVAY OSI CODING",  // 0065
    "Roche Corporate Network",  // 0066
    "ZellwegerOSINet",  // 0067
    "Intel Corporation OSI",  // 0068
    "SITA Object Identifier Tree",  // 0069
    "DaimlerChrysler Corporate Network",  // 0070
    "LEGO /OSI NETWORK",  // 0071
    "NAVISTAR/OSI Network",  // 0072
    "ICD Formatted ATM address",  // 0073
    "ARINC",  // 0074
    "Alcanet/Alcatel-Alsthom Corporate Network",  // 0075
    "Sistema Italiano di Identificazione di ogetti gestito da UNINFO",  // 0076
    "Sistema Italiano di Indirizzamento di Reti OSI Gestito da UNINFO",  // 0077
    "Mitel terminal or switching equipment",  // 0078
    "ATM Forum",  // 0079
    "UK National Health Service Scheme, (EDIRA compliant)",  // 0080
    "International NSAP",  // 0081
    "Norwegian Telecommunications Authority's, NTA'S, EDI, identifier scheme (EDIRA compliant)",  // 0082
    "Advanced Telecommunications Modules Limited, Corporate Network",  // 0083
    "Athens Chamber of Commerce & Industry Scheme (EDIRA compliant)",  // 0084
    "Swiss Chambers of Commerce Scheme (EDIRA) compliant",  // 0085
    "United States Council for International Business (USCIB) Scheme, (EDIRA compliant)",  // 0086
    "National Federation of Chambers of Commerce & Industry of Belgium, Scheme (EDIRA compliant)",  // 0087
    "EAN Location Code",  // 0088
    "The Association of British Chambers of Commerce Ltd. Scheme, (EDIRA compliant)",  // 0089
    "Internet IP addressing - ISO 6523 ICD encoding",  // 0090
    "Cisco Sysytems / OSI Network",  // 0091
    "Not to be assigned",  // 0092
    "Revenue Canada Business Number Registration (EDIRA compliant)",  // 0093
    "DEUTSCHER INDUSTRIE- UND HANDELSTAG (DIHT) Scheme (EDIRA compliant)",  // 0094
    "Hewlett - Packard Company Internal AM Network",  // 0095
    "DANISH CHAMBER OF COMMERCE Scheme (EDIRA compliant)",  // 0096
    "FTI - Ediforum Italia, (EDIRA compliant)",  // 0097
    "CHAMBER OF COMMERCE TEL AVIV-JAFFA Scheme (EDIRA compliant)",  // 0098
    "Siemens Corporate Network",  // 0099
    "PCS Global Network",  // 0100
    "Singapore Telecommunications Ltd",  // 0101
    "",  // 0102
    "(Reserved for later allocation)",  // 0103
    "",  // 0104
    "",  // 0105
    "Vereniging van Kamers van Koophandel en Fabrieken in Nederland, Scheme (EDIRA compliant)",  // 0106
    "Association of Swedish Chambers of Commerce and Industry Scheme (EDIRA compliant)",  // 0107
    "",  // 0108
    "Korean Chamber of Commerce and Industry Scheme (EDIRA compliant)",  // 0109
    "",  // 0110
    "",  // 0111
    "",  // 0112
    "OriginNet",  // 0113
    "Check Point Software Technologies",  // 0114
    "",  // 0115
    "",  // 0116
    "",  // 0117
    "",  // 0118
    "",  // 0119
    "",  // 0120
    "",  // 0121
    "",  // 0122
    "",  // 0123
    "",  // 0124
    "",  // 0125
    "",  // 0126
    "",  // 0127
    "",  // 0128
    "",  // 0129
    "Directorates of the European Commission",  // 0130
    "",  // 0131
    "",  // 0132
    "",  // 0133
    "Infonet Services Corporation",  // 0134
    "SIA Object Identifiers",  // 0135
    "Cable & Wireless Global ATM End-System Address Plan",  // 0136
    "Global AESA scheme",  // 0137
    "France Telecom ATM End System Address Plan",  // 0138
    "Savvis Communications AESA:.",  // 0139
    "Toshiba Organizations, Partners, And Suppliers' (TOPAS) Code",  // 0140
    "NATO Commercial and Government Entity system",  // 0141
    "SECETI Object Identifiers",  // 0142
    "EINESTEINet AG",  // 0143
    "DoDAAC (Department of Defense Activity Address Code)",  // 0144
    // 0145
    "DGCP (Direction G\xE9" "n\xE9" "rale de la Comptabilit\xE9" " Publique)administrative accounting "
    "identification scheme",
    "DGI (Direction G\xE9" "n\xE9" "rale des Impots) code",  // 0146
    "Standard Company Code",  // 0147
    "ITU (International Telecommunications Union)Data Network Identification Codes (DNIC)",  // 0148
    "Global Business Identifier",  // 0149
    "Madge Networks Ltd- ICD ATM Addressing Scheme",  // 0150
    "Australian Business Number (ABN) Scheme",  // 0151
    "Edira Scheme Identifier Code",  // 0152
    "Concept Code ESTA",  // 0153
    "Identification number of economic subjects: (ICO)",  // 0154
};
// clang-format on

static_assert(std::size(kIcdNames) == 154);

} // namespace

// Finds the name of a country by its BCD code, so 0x276 gives "GERMANY". The whole 16-bit value is
// compared, so the caller has to pass just the three digits, right-aligned. With a filler digit
// still attached, as in 0x276F, the value equals no row and the answer is "unknown". The result is
// never null and points at a literal, so it can be printed directly and kept as long as needed.
const char* NSAPAddress::NameDCCCountry(uint16_t code) {
    // The result points into kCountries itself, or is null when no row has this code. A null is an
    // ordinary outcome, since many three-digit values have no row; 0x005, for instance, falls
    // between 0x004 and 0x008.
    const Country* c = ls::FindSorted(kCountries, kCodeOf, code);
    // The null test must come before the name is read. A code without a row yields a visible word
    // here, whereas NameICDRegistry answers an unnamed designator with an empty text, so a caller
    // cannot use one test for both.
    return c ? c->name : "unknown";
}

// Finds the organisation for a designator by direct indexing, with no search. Unlike the country
// code, icd is taken as a plain number and not as BCD. Designator 0090 must arrive as 90, which
// selects index 89, "Internet IP addressing - ISO 6523 ICD encoding". Passed as 0x90 it would be
// 144 and select the entry commented 0144 instead. The result is never null and points at a
// literal.
const char* NSAPAddress::NameICDRegistry(uint16_t icd) {
    // The range test runs before the array is touched. Without the lower bound, 0 would read index
    // -1, and without the upper bound, 155 would read past the last entry, which is index 153 for
    // designator 154. An empty result has two meanings that a caller cannot tell apart: a number
    // outside 1 to 154, or a designator inside the range with an empty entry, such as 102. The
    // position of an entry is its number, so an entry may be blanked but not removed. The
    // assertion on 154 entries also catches a forgotten comma, which would join two literals and
    // shift the later names.
    return icd >= 1 && icd <= std::size(kIcdNames) ? kIcdNames[icd - 1] : "";
}
