// Names of IP protocol numbers and of TCP and UDP ports. The texts are
// printed as they stand, misspellings included.
#include <iterator>

#include "PppNames.h"

namespace ppp {
namespace {

// IP protocol numbers 0 to 130 by index.
constexpr NameRow kIpProtocols[] = {
    {0, "HOPOPT", "IPv6 Hop-by-Hop Option"},
    {1, "ICMP", "Internet Control Message (ICMP)"},
    {2, "IGMP", "Internet Group Management (IGMP)"},
    {3, "GGP", "Gateway-to-Gateway"},
    {4, "IP", "IP in IP (encapsulation)"},
    {5, "ST", "Stream"},
    {6, "TCP", "Transmission Control (TCP)"},
    {7, "CBT", "CBT (UCL)"},
    {8, "EGP", "Exterior Gateway Protocol"},
    {9, "IGP", "any private interior gateway"},
    {10, "BBN-RCC-Mon", "BBN RCC Monitoring"},
    {11, "NVP-II", "Network Voice Protocol"},
    {12, "PUP", "PUP"},
    {13, "ARGUS", "ARGUS"},
    {14, "EMCON", "EMCON"},
    {15, "XNET", "Cross Net Debugger"},
    {16, "CHAOS", "Chaos"},
    {17, "UDP", "User Datagram (UDP)"},
    {18, "MUX", "Multiplexing"},
    {19, "DCN-MEAS", "DCN Measurement Subsystems"},
    {20, "HMP", "Host Monitoring"},
    {21, "PRM", "Packet Radio Measurement"},
    {22, "XNS-IDP", "XEROX NS IDP"},
    {23, "TRUNK-1", "Trunk-1"},
    {24, "TRUNK-2", "Trunk-2"},
    {25, "LEAF-1", "Leaf-1"},
    {26, "LEAF-2", "Leaf-2"},
    {27, "RDP", "Reliable Data Protocol"},
    {28, "IRTP", "Internet Reliable Transaction"},
    {29, "ISO-TP4", "ISO Transport Protocol Class 4"},
    {30, "NETBLT", "Bulk Data Transfer Protocol"},
    {31, "MFE-NSP", "MFE Network Services Protocol"},
    {32, "MERIT-INP", "MERIT Internodal Protocol"},
    {33, "SEP", "Sequential Exchange Protocol"},
    {34, "3PC", "Third Party Connect Protocol"},
    {35, "IDPR", "Inter-Domain Policy Routing Protocol"},
    {36, "XTP", "XTP"},
    {37, "DDP", "Datagram Delivery Protocol"},
    {38, "IDPR-CMTP", "IDPR Control Message Transport Proto"},
    {39, "TP++", "TP++ Transport Protocol"},
    {40, "IL", "IL Transport Protocol"},
    {41, "IPv6", "IPv6"},
    {42, "SDRP", "Source Demand Routing Protocol"},
    {43, "IPv6-Route", "Routing Header for IPv6"},
    {44, "IPv6-Frag", "Fragment Header for IPv6"},
    {45, "IDRP", "Inter-Domain Routing Protocol"},
    {46, "RSVP", "Reservation Protocol"},
    {47, "GRE", "General Routing Encapsulation"},
    {48, "MHRP", "Mobile Host Routing Protocol"},
    {49, "BNA", "BNA"},
    {50, "ESP", "Encap Security Payload for IPv6"},
    {51, "AH", "Authentification Header for IPv6"},
    {52, "I-NLSP", "Integrated Net Layer Security TUBA"},
    {53, "SWIPE", "IP with Encryption"},
    {54, "NARP", "NBMA Address Resolution Protocol"},
    {55, "MOBILE", "IP Mobility"},
    {56, "TLSP", "Transport Layer Security Protocol using Kryptonet key management"},
    {57, "SKIP", "SKIP"},
    {58, "IPv6-ICMP", "ICMP for IPv6"},
    {59, "IPv6-NoNxt", "No Next Header for IPv6"},
    {60, "IPv6-Opts", "Destination Options for IPv6"},
    {61, "any host internal prot", "any host internal protocol"},
    {62, "CFTP", "CFTP"},
    {63, "any local network", "any local network"},
    {64, "SAT-EXPAK", "SATNET and Backroom EXPAK"},
    {65, "KRYPTOLAN", "Kryptolan"},
    {66, "RVD", "MIT Remote Virtual Disk Protocol"},
    {67, "IPPC", "Internet Pluribus Packet Core"},
    {68, "any distr. file system", "any distributed file system"},
    {69, "SAT-MON", "SATNET Monitoring"},
    {70, "VISA", "VISA Protocol"},
    {71, "IPCV", "Internet Packet Core Utility"},
    {72, "CPNX", "Computer Protocol Network Executive"},
    {73, "CPHB", "Computer Protocol Heart Beat"},
    {74, "WSN", "Wang Span Network"},
    {75, "PVP", "Packet Video Protocol"},
    {76, "BR-SAT-MON", "Backroom SATNET Monitoring"},
    {77, "SUN-ND", "SUN ND PROTOCOL-Temporary"},
    {78, "WB-MON", "WIDEBAND Monitoring"},
    {79, "WB-EXPAK", "WIDEBAND EXPAK"},
    {80, "ISO-IP", "ISO Internet Protocol"},
    {81, "VMTP", "VMTP"},
    {82, "SECURE-VMTP", "SECURE-VMTP"},
    {83, "VINES", "VINES"},
    {84, "TTP", "TTP"},
    {85, "NSFNET-IGP", "NSFNET-IGP"},
    {86, "DGP", "Dissimilar Gateway Protocol"},
    {87, "TCF", "TCF"},
    {88, "EIGRP", "EIGRP"},
    {89, "OSPFIGP", "OSPFIGP"},
    {90, "Sprite-RFC", "Sprite RPC Protocol"},
    {91, "LARP", "Locus Address Resolution Protocol"},
    {92, "MTP", "Multicast Transport Protocol"},
    {93, "AX.25", "AX.25 Frames"},
    {94, "IPIP", "IP-within-IP Encapsulation Protocol"},
    {95, "MICP", "Mobile Internetworking Control Pro."},
    {96, "SCC-SP", "Semaphore Communications Sec. Pro."},
    {97, "ETHERIP", "Ethernet-within-IP Encapsulation"},
    {98, "ENCAP", "Encapsulation Header"},
    {99, "any priv encrypt scheme", "any private encryption scheme"},
    {100, "GMTP", "GMTP"},
    {101, "IFMP", "Ipsilon Flow Management Protocol"},
    {102, "PNNI", "PNNI over IP"},
    {103, "PIM", "Protocol Independent Multicast"},
    {104, "ARIS", "ARIS"},
    {105, "SCPS", "SCPS"},
    {106, "QNX", "QNX"},
    {107, "A/N", "Active Networks"},
    {108, "IPComp", "IP Payload Compression Protocol"},
    {109, "SNP", "Sitara Networks Protocol"},
    {110, "Compaq-Peer", "Compaq Peer Protocol"},
    {111, "IPX-in-IP", "IPX in IP"},
    {112, "VRRP", "Virtual Router Redundancy Protocol"},
    {113, "PGM", "PGM Reliable Transport Protocol"},
    {114, "any 0-hop prot.", "any 0-hop protocol"},
    {115, "L2TP", "Layer Two Tunneling Protocol"},
    {116, "DDX", "D-II Data Exchange (DDX)"},
    {117, "IATP", "Interactive Agent Transfer Protocol"},
    {118, "STP", "Schedule Transfer Protocol"},
    {119, "SRP", "SpectraLink Radio Protocol"},
    {120, "UTI", "UTI"},
    {121, "SMP", "Simple Message Protocol"},
    {122, "SM", "SM"},
    {123, "PTP", "Performance Transparency Protocol"},
    {124, "ISIS over IPv4", "ISIS over IPv4"},
    {125, "FIRE", "FIRE"},
    {126, "CRTP", "Combat Radio Transport Protocol"},
    {127, "CRUDP", "Combat Radio User Datagram"},
    {128, "SSCOPMCE", "SSCOPMCE"},
    {129, "IPLT", "IPLT"},
    {130, "SPS", "Secure Packet Shield"},
};
// IpProtocolName uses the protocol number as an index into this table, so the count must be
// exactly 131, covering 0 to 130. A dropped or extra row stops the build instead of shifting the
// names after it. The lookup goes by a row's position and not by the number written in it, so the
// two must be kept equal by hand: the row numbered 17 has to be the eighteenth.
static_assert(std::size(kIpProtocols) == 131 && ls::SortedByKey(kIpProtocols, kKeyOf));

// Shared answer for protocol numbers past the end of the table. IpProtocolName returns it by
// reference, so it has to be an object that outlives the call. Its 0 is a filler and also the
// number of the HOPOPT row, so code holding this row must not read that field as the protocol that
// was asked for.
constexpr NameRow kUnassignedProtocol{0, "Unass", "Unassigned"};

// Pair of texts for one port, without a number, because the port is given either by the position
// in kWellKnown or by the range in a PortGroup. It holds two pointers to string literals, so
// copying it by value is cheap and the copies own nothing.
struct PortText {
    // Abbreviated name, which PortName returns at level 1. Different ports may share it, as
    // "mit-ml-dev" does for 83 and 85, so it can't serve to find a port again.
    const char* shortText;
    // Descriptive text, which PortName returns at level 2 and above. It may say more than the
    // short one: port 15 has the general "Unass. WKP" as its short text, but its long text adds
    // the former use.
    const char* longText;
};

// Well-known ports 0 to 255 by index, as TCP names them.
constexpr PortText kWellKnown[] = {
    {"Res. WKP", "Reserved Well Known Port"},                      // 0
    {"tcpmux", "TCP Port Service Multiplexer"},                    // 1
    {"compressnet (MU)", "Management Utility"},                    // 2
    {"compressnet (CP)", "Compression Utility"},                   // 3
    {"Unass. WKP", "Unassigned Well Known Port"},                  // 4
    {"rje", "Remote Job Entry"},                                   // 5
    {"Unass. WKP", "Unassigned Well Known Port"},                  // 6
    {"echo", "Echo"},                                              // 7
    {"Unass. WKP", "Unassigned Well Known Port"},                  // 8
    {"discard", "Discard"},                                        // 9
    {"Unass. WKP", "Unassigned Well Known Port"},                  // 10
    {"systat", "Active Users"},                                    // 11
    {"Unass. WKP", "Unassigned Well Known Port"},                  // 12
    {"daytime", "Daytime"},                                        // 13
    {"Unass. WKP", "Unassigned Well Known Port"},                  // 14
    {"Unass. WKP", "Unassigned (was Netstat)"},                    // 15
    {"Unass. WKP", "Unassigned Well Known Port"},                  // 16
    {"qotd", "Quote of the Day"},                                  // 17
    {"msp", "Message Send Protocol"},                              // 18
    {"chargen", "Character Generator"},                            // 19
    {"ftp-data", "File Transfer [Default Data]"},                  // 20
    {"ftp", "File Transfer [Control]"},                            // 21
    {"Unass. WKP", "SSH Remote Login Protocol"},                   // 22
    {"telnet", "Telnet"},                                          // 23
    {"any priv. mail sys.", "any private mail system"},            // 24
    {"smtp", "Simple Mail Transfer"},                              // 25
    {"Unass. WKP", "Unassigned Well Known Port"},                  // 26
    {"nsw-fe", "NSW User System FE"},                              // 27
    {"Unass. WKP", "Unassigned Well Known Port"},                  // 28
    {"msg-icp", "MSG ICP"},                                        // 29
    {"Unass. WKP", "Unassigned Well Known Port"},                  // 30
    {"msg-auth", "MSG Authentication"},                            // 31
    {"Unass. WKP", "Unassigned Well Known Port"},                  // 32
    {"dsp", "Display Support Protocol"},                           // 33
    {"Unass. WKP", "Unassigned Well Known Port"},                  // 34
    {"any priv. printer serv.", "any private printer server"},     // 35
    {"Unass. WKP", "Unassigned Well Known Port"},                  // 36
    {"time", "Time"},                                              // 37
    {"rap", "Route Access Protocol"},                              // 38
    {"rlp", "Resource Location Protocol"},                         // 39
    {"Unass. WKP", "Unassigned Well Known Port"},                  // 40
    {"graphics", "Graphics"},                                      // 41
    {"nameserver", "Host Name Server"},                            // 42
    {"nicname", "Who Is"},                                         // 43
    {"mpm-flags", "MPM FLAGS Protocol"},                           // 44
    {"mpm", "Message Processing Module [recv]"},                   // 45
    {"mpm-snd", "MPM [default send]"},                             // 46
    {"ni-ftp", "NI FTP"},                                          // 47
    {"auditd", "Digital Audit Daemon"},                            // 48
    {"tacacs (login)", "Login Host Protocol (TACACS)"},            // 49
    {"re-mail-ck", "Remote Mail Checking Protocol"},               // 50
    {"la-maint", "IMP Logical Address Maintenance"},               // 51
    {"xns-time", "XNS Time Protocol"},                             // 52
    {"domain", "Domain Name Service"},                             // 53
    {"xns-ch", "XNS Clearinghouse"},                               // 54
    {"isi-gl", "ISI Graphics Language"},                           // 55
    {"xns-auth", "XNS Authentication"},                            // 56
    {"any priv. term. acc.", "any private terminal access"},       // 57
    {"xns-mail", "XNS Mail"},                                      // 58
    {"any priv. file serv.", "any private file service"},          // 59
    {"Unass. WKP", "Unassigned Well Known Port"},                  // 60
    {"ni-mail", "NI MAIL"},                                        // 61
    {"acas", "ACA Services"},                                      // 62
    {"whois++", "whois++"},                                        // 63
    {"covia", "Communications Integrator (CI)"},                   // 64
    {"tacacs-ds", "TACACS-Database Service"},                      // 65
    {"sql*net", "Oracle SQL*NET"},                                 // 66
    {"bootps", "Bootstrap Protocol Server"},                       // 67
    {"bootpc", "Bootstrap Protocol Client"},                       // 68
    {"tftp", "Trivial File Transfer"},                             // 69
    {"gopher", "Gopher"},                                          // 70
    {"netrjs-1", "Remote Job Service"},                            // 71
    {"netrjs-2", "Remote Job Service"},                            // 72
    {"netrjs-3", "Remote Job Service"},                            // 73
    {"netrjs-4", "Remote Job Service"},                            // 74
    {"any priv. dial out serv.", "any private dial out service"},  // 75
    {"deos", "Distributed External Object Store"},                 // 76
    {"any priv. RJE serv.", "any private RJE service"},            // 77
    {"vettcp", "vettcp"},                                          // 78
    {"finger", "Finger"},                                          // 79
    {"www-http", "World Wide Web HTTP"},                           // 80
    {"hosts2-ns", "HOSTS2 Name Server"},                           // 81
    {"xfer", "XFER Utility"},                                      // 82
    {"mit-ml-dev", "MIT ML Device"},                               // 83
    {"ctf", "Common Trace Facility"},                              // 84
    {"mit-ml-dev", "MIT ML Device"},                               // 85
    {"mfcobol", "Micro Focus Cobol"},                              // 86
    {"any priv. term. link", "any private terminal link"},         // 87
    {"kerberos", "Kerberos"},                                      // 88
    {"su-mit-tg", "SU/MIT Telnet Gateway"},                        // 89
    {"dnsix", "DNSIX Securit Attribute Token Map"},                // 90
    {"mit-dov", "MIT Dover Spooler"},                              // 91
    {"npp", "Network Printing Protocol"},                          // 92
    {"dcp", "Device Control Protocol"},                            // 93
    {"objcall", "Tivoli Object Dispatcher"},                       // 94
    {"supdup", "SUPDUP"},                                          // 95
    {"dixie", "DIXIE Protocol Specification"},                     // 96
    {"swift-rvf", "Swift Remote Virtural File Protocol"},          // 97
    {"tacnews", "TAC News"},                                       // 98
    {"metagram", "Metagram Relay"},                                // 99
    {"newacct", "unauthorized use (newacct)"},                     // 100
    {"hostname", "NIC Host Name Server"},                          // 101
    {"iso-tsap", "ISO-TSAP Class 0"},                              // 102
    {"gppitnp", "Genesis Point-to-Point Trans Net"},               // 103
    {"acr-nema", "ACR-NEMA Digital Imag. & Comm. 300"},            // 104
    {"csnet-ns/cso", "CCSO name server protocol"},                 // 105
    {"3com-tsmux", "3COM-TSMUX"},                                  // 106
    {"rtelnet", "Remote Telnet Service"},                          // 107
    {"snagas", "SNA Gateway Access Server"},                       // 108
    {"pop2", "Post Office Protocol - Version 2"},                  // 109
    {"pop3", "Post Office Protocol - Version 3"},                  // 110
    {"sunrpc", "SUN Remote Procedure Call"},                       // 111
    {"mcidas", "McIDAS Data Transmission Protocol"},               // 112
    {"auth", "Authentication Service"},                            // 113
    {"audionews", "Audio News Multicast"},                         // 114
    {"sftp", "Simple File Transfer Protocol"},                     // 115
    {"ansanotify", "ANSA REX Notify"},                             // 116
    {"uucp-path", "UUCP Path Service"},                            // 117
    {"sqlserv", "SQL Services"},                                   // 118
    {"nntp", "Network News Transfer Protocol"},                    // 119
    {"cfdptkt", "CFDPTKT"},                                        // 120
    {"erpc", "Encore Expedited Remote Pro.Call"},                  // 121
    {"smakynet", "SMAKYNET"},                                      // 122
    {"ntp", "Network Time Protocol"},                              // 123
    {"ansatrader", "ANSA REX Trader"},                             // 124
    {"locus-map", "Locus PC-Interface Net Map Ser"},               // 125
    {"nxedit (unitary)", "NXEdit (Unisys Unitary Login)"},         // 126
    {"locus-con", "Locus PC-Interface Conn Server"},               // 127
    {"gss-xlicen", "GSS X License Verification"},                  // 128
    {"pwdgen", "Password Generator Protocol"},                     // 129
    {"cisco-fna", "cisco FNATIVE"},                                // 130
    {"cisco-tna", "cisco TNATIVE"},                                // 131
    {"cisco-sys", "cisco SYSMAINT"},                               // 132
    {"statsrv", "Statistics Service"},                             // 133
    {"ingres-net", "INGRES-NET Service"},                          // 134
    {"epmap (loc-srv)", "DCE endpoint resolution"},                // 135
    {"profile", "PROFILE Naming System"},                          // 136
    {"netbios-ns", "NETBIOS Name Service"},                        // 137
    {"netbios-dgm", "NETBIOS Datagram Service"},                   // 138
    {"netbios-ssn", "NETBIOS Session Service"},                    // 139
    {"emfis-data", "EMFIS Data Service"},                          // 140
    {"emfis-cntl", "EMFIS Control Service"},                       // 141
    {"bl-idm", "Britton-Lee IDM"},                                 // 142
    {"imap", "Internet Message Access Protocol"},                  // 143
    {"uma (news)", "Universal Management Architecture"},           // 144
    {"uaac", "UAAC Protocol"},                                     // 145
    {"iso-tp0", "ISO-IP0"},                                        // 146
    {"iso-ip", "ISO-IP"},                                          // 147
    {"jargon (cronus)", "Jargon"},                                 // 148
    {"aed-512", "AED 512 Emulation Service"},                      // 149
    {"sql-net", "SQL-NET"},                                        // 150
    {"hems", "HEMS"},                                              // 151
    {"bftp", "Background File Transfer Program"},                  // 152
    {"sgmp", "SGMP"},                                              // 153
    {"netsc-prod", "NETSC"},                                       // 154
    {"netsc-dev", "NETSC"},                                        // 155
    {"sqlsrv", "SQL Service"},                                     // 156
    {"knet-cmp", "KNET/VM Command/Message Protocol"},              // 157
    {"pcmail-srv", "PCMail Server"},                               // 158
    {"nss-routing", "NSS-Routing"},                                // 159
    {"sgmp-traps", "SGMP-TRAPS"},                                  // 160
    {"smtp", "SNMP"},                                              // 161
    {"smtptrap", "SNMPTRAP"},                                      // 162
    {"cmip-man", "CMIP/TCP Manager"},                              // 163
    {"cmip-agent", "CMIP/TCP Agent"},                              // 164
    {"xns-courier", "Xerox"},                                      // 165
    {"s-net", "Sirius Systems"},                                   // 166
    {"namp", "NAMP"},                                              // 167
    {"rsvd", "RSVD"},                                              // 168
    {"send", "SEND"},                                              // 169
    {"print-srv", "Network PostScript"},                           // 170
    {"multiplex", "Network Innovations Multiplex"},                // 171
    {"cl/1", "Network Innovations CL/1"},                          // 172
    {"xyplex-mux", "Xyplex"},                                      // 173
    {"mailq", "MAILQ"},                                            // 174
    {"vmnet", "VMNET"},                                            // 175
    {"genrad-mux", "GENRAD-MUX"},                                  // 176
    {"xdmcp", "X Display Manager Control Protocol"},               // 177
    {"nextstep", "NextStep Window Server"},                        // 178
    {"bgp", "Border Gateway Protocol"},                            // 179
    {"ris", "Intergraph"},                                         // 180
    {"unify", "Unify"},                                            // 181
    {"audit", "Unisys Audit SITP"},                                // 182
    {"ocbinder", "OCBinder"},                                      // 183
    {"ocserver", "OCServer"},                                      // 184
    {"remote-kis", "Remote-KIS"},                                  // 185
    {"kis", "KIS Protocol"},                                       // 186
    {"aci", "Application Communication Interface"},                // 187
    {"mumps", "Plus Five's MUMPS"},                                // 188
    {"qft", "Queued File Transport"},                              // 189
    {"gacp", "Gateway Access Control Protocol"},                   // 190
    {"prospero", "Prospero Directory Service"},                    // 191
    {"osu-nms", "OSU Network Monitoring System"},                  // 192
    {"srmp", "Spider Remote Monitoring Protocol"},                 // 193
    {"irc", "Internet Relay Chat Protocol"},                       // 194
    {"dn6-nlm-aud", "DNSIX Network Level Module Audit"},           // 195
    {"dn6-smm-red", "DNSIX Session Mgt Module Audit Redir"},       // 196
    {"dls", "Directory Location Service"},                         // 197
    {"dls-mon", "Directory Location Service Monitor"},             // 198
    {"smux", "SMUX"},                                              // 199
    {"src", "IBM System Resource Controller"},                     // 200
    {"at-rtmp", "AppleTalk Routing Maintenance"},                  // 201
    {"at-nbp", "AppleTalk Name Binding"},                          // 202
    {"at-3", "AppleTalk Unused"},                                  // 203
    {"at-echo", "None"},                                           // 204
    {"at-5", "AppleTalk Unused"},                                  // 205
    {"at-zis", "AppleTalk Zone Information"},                      // 206
    {"at-7", "AppleTalk Unused"},                                  // 207
    {"at-8", "AppleTalk Unused"},                                  // 208
    {"qmtp (tam)", "The Quick Mail Transfer Protocol"},            // 209
    {"z39.50", "ANSI Z39.50"},                                     // 210
    {"914c/g", "Texas Instruments 914C/G Terminal"},               // 211
    {"anet", "ATEXSSTR"},                                          // 212
    {"ipx", "IPX"},                                                // 213
    {"vmpwscs", "VM PWSCS"},                                       // 214
    {"softpc", "Insignia Solutions"},                              // 215
    {"CAIlic (atls)", "Computer Associates Int'l License Server"}, // 216
    {"dbase", "dBASE Unix"},                                       // 217
    {"mpp", "Netix Message Posting Protocol"},                     // 218
    {"uarps", "Unisys ARPs"},                                      // 219
    {"imap3", "Interactive Mail Access Protocol v3"},              // 220
    {"fln-spx", "Berkeley rlogind with SPX auth"},                 // 221
    {"rsh-spx", "Berkeley rshd with SPX auth"},                    // 222
    {"cdc", "Certificate Distribution Center"},                    // 223
    {"masqdialer", "masqdialer"},                                  // 224
    {"Res. WKP", "Reserved Well Known Port"},                      // 225
    {"Res. WKP", "Reserved Well Known Port"},                      // 226
    {"Res. WKP", "Reserved Well Known Port"},                      // 227
    {"Res. WKP", "Reserved Well Known Port"},                      // 228
    {"Res. WKP", "Reserved Well Known Port"},                      // 229
    {"Res. WKP", "Reserved Well Known Port"},                      // 230
    {"Res. WKP", "Reserved Well Known Port"},                      // 231
    {"Res. WKP", "Reserved Well Known Port"},                      // 232
    {"Res. WKP", "Reserved Well Known Port"},                      // 233
    {"Res. WKP", "Reserved Well Known Port"},                      // 234
    {"Res. WKP", "Reserved Well Known Port"},                      // 235
    {"Res. WKP", "Reserved Well Known Port"},                      // 236
    {"Res. WKP", "Reserved Well Known Port"},                      // 237
    {"Res. WKP", "Reserved Well Known Port"},                      // 238
    {"Res. WKP", "Reserved Well Known Port"},                      // 239
    {"Res. WKP", "Reserved Well Known Port"},                      // 240
    {"Res. WKP", "Reserved Well Known Port"},                      // 241
    {"direct", "Direct"},                                          // 242
    {"sur-meas", "Survey Measurement"},                            // 243
    {"dayna", "Dayna"},                                            // 244
    {"link", "LINK"},                                              // 245
    {"dsp3270", "Display Systems Protocol"},                       // 246
    {"subntbcst_tftp", "SUBNTBCST_TFTP"},                          // 247
    {"bhfhs", "bhfhs"},                                            // 248
    {"Res. WKP", "Reserved Well Known Port"},                      // 249
    {"Res. WKP", "Reserved Well Known Port"},                      // 250
    {"Res. WKP", "Reserved Well Known Port"},                      // 251
    {"Res. WKP", "Reserved Well Known Port"},                      // 252
    {"Res. WKP", "Reserved Well Known Port"},                      // 253
    {"Res. WKP", "Reserved Well Known Port"},                      // 254
    {"Res. WKP", "Reserved Well Known Port"},                      // 255
};
// PortTexts indexes this table directly for ports below 256, so it must have exactly 256 rows,
// with a filler row for each port that has no name. The check counts rows only. The numbers in the
// trailing comments are not seen by the compiler, so two swapped rows would still build and give
// each port the other's texts.
static_assert(std::size(kWellKnown) == 256);

// The named ports of 256 to 1023 and of 1024 to 49151.
constexpr NameRow kUpperWellKnown[] = {
    {256, "rap", "RAP"},
    {257, "set", "Secure Electronic Transaction"},
    {258, "yak-chat", "Yak Winsock Personal Chat"},
    {259, "esro-gen", "Efficient Short Remote Operations"},
    {260, "openport", "Openport"},
    {261, "nsiiops", "IIOP Name Service over TLS/SSL"},
    {262, "arcisdms", "Arcisdms"},
    {263, "hdap", "HDAP"},
    {264, "bgmp", "BGMP"},
    {265, "x-bone-ctl", "X-Bone CTL"},
    {280, "http-mgmt", "http-mgmt"},
    {281, "personal-link", "Personal Link"},
    {282, "cableport-ax", "Cable Port A/X"},
    {283, "rescap", "rescap"},
    {284, "corerjd", "corerjd"},
    {308, "novastorbackup", "Novastor Backup"},
    {309, "entrusttime", "EntrustTime"},
    {310, "bhmds", "bhmds"},
    {311, "asip-webadmin", "AppleShare IP WebAdmin"},
    {312, "vslmp", "VSLMP"},
    {313, "magenta-logic", "Magenta Logic"},
    {314, "opalis-robot", "Opalis Robot"},
    {315, "dpsi", "DPSI"},
    {316, "decauth", "decAuth"},
    {317, "zannet", "Zannet"},
    {318, "pkix-timestamp", "PKIX TimeStamp"},
    {319, "ptp-event", "PTP Event"},
    {320, "ptp-general", "PTP General"},
    {321, "pip", "PIP"},
    {322, "rtsps", "RTSPS"},
    {333, "texar", "Texar Security Port"},
    {344, "pdap", "Prospero Data Access Protocol"},
    {345, "pawserv", "Perf Analysis Workbench"},
    {346, "zserv", "Zebra server"},
    {347, "fatserv", "Fatmen Server"},
    {348, "csi-sgwp", "Cabletron Management Protocol"},
    {349, "mftp", "mftp"},
    {427, "svrloc", "Server Location"},
    {515, "spooler", "spooler"},
    {516, "videotex", "videotex"},
    {517, "talk", "like tenex link, but across machine"},
    {518, "ntalk", "ntalk"},
    {519, "utime", "unixtime"},
    {520, "efs", "extended file name server"},
    {521, "ripng", "ripng"},
    {522, "ulp", "ULP"},
    {523, "ibm-db2", "IBM-DB2"},
    {524, "ncp", "NCP"},
    {525, "timed", "timeserver"},
    {526, "tempo", "newdate"},
    {666, "doom", "doom Id Software"},
    {1000, "cadlock2", "cadlock2"},
    {1010, "surf", "surf"},
};
// Sparse table, searched by number and not by position. A port without a row here is not an error:
// PortTexts goes on to kGroups and then to the general registered text. Rows must stay between
// 1024 and 49151, because other ports are answered before this table is consulted, and a row for
// 49152, for instance, would never be reached.
constexpr NameRow kRegistered[] = {
    {1024, "Res.", "Reserved"},
    {1025, "blackjack", "network blackjack"},
    {1030, "iad1", "BBN IAD"},
    {1031, "iad2", "BBN IAD"},
    {1032, "iad3", "BBN IAD"},
    {1047, "neod1", "Sun's NEO Object Request Broker"},
    {1048, "neod2", "Sun's NEO Object Request Broker"},
    {1058, "nim", "nim"},
    {1059, "nimreg", "nimreg"},
    {1067, "instl_boots", "Installation Bootstrap Proto. Serv."},
    {1068, "instl_bootc", "Installation Bootstrap Proto. Cli."},
    {1080, "socks", "Socks"},
    {1626, "shockwave", "Shockwave"},
    {1627, "t128-gateway", "T.128 Gateway"},
    {1628, "lontalk-norm", "LonTalk normal"},
    {1629, "lontalk-urgnt", "LonTalk urgent"},
    {1630, "oraclenet8cman", "Oracle Net8 Cman"},
    {1631, "visitview", "Visit view"},
    {1632, "pammratc", "PAMMRATC"},
    {1633, "pammrpc", "PAMMRPC"},
    {2381, "compaq-https", "Compaq HTTPS"},
    {2382, "ms-olap3", "Microsoft OLAP"},
    {2383, "ms-olap4", "Microsoft OLAP"},
    {3016, "notify_srvr", "Notify Server"},
    {3017, "event_listener", "Event Listener"},
    {3018, "srvc_registry", "Service Registry"},
    {3019, "resource_mgr", "Resource Manager"},
    {3020, "cifs", "CIFS"},
    {8008, "http-alt", "HTTP Alternate"},
    {8080, "http-alt", "HTTP Alternate"},
    {9200, "wap-wsp", "WAP connectionless session service"},
    {9201, "wap-wsp-wtp", "WAP session service"},
    {9202, "wap-wsp-s", "WAP secure connectionless session service"},
    {9203, "wap-wsp-wtp-s", "WAP secure session service"},
    {9204, "wap-vcard", "WAP vCard"},
    {9205, "wap-vcal", "WAP vCal"},
    {9206, "wap-vcard-s", "WAP vCard Secure"},
    {9207, "wap-vcal-s", "WAP vCal Secure"},
};
// These rows are found by their number through FindName, so the count protects no index. It is
// there to make a lost or doubled row visible at build time, and whoever adds a row must raise the
// 53 as well. The second half holds the rows to key order, so a new port goes in at its numeric
// place and not at the end.
static_assert(std::size(kUpperWellKnown) == 53 && ls::SortedByKey(kUpperWellKnown, kKeyOf));
// Same two conditions for the registered ports. A new row for port 1500, say, would belong between
// 1080 and 1626, and the count would become 39. Appending it after 9207 would fail the order
// check.
static_assert(std::size(kRegistered) == 38 && ls::SortedByKey(kRegistered, kKeyOf));

// The ports UDP names otherwise than TCP.
constexpr NameRow kUdpOwn[] = {
    {100, "Unass. WKP", "Unassigned Well Known Port"},
    {164, "smip-agent", "CMIP/TCP Agent"},
    {520, "router (RIP)", "local routing process (on site)(RIP)"},
};
// Only the order is checked here, not the count, so an exception for another UDP port can be added
// without touching this line, provided it stands in numeric order. A row placed here affects UDP
// alone; a text meant for both protocols belongs in the tables above.
static_assert(ls::SortedByKey(kUdpOwn, kKeyOf));

// A run of neighbouring ports that share one pair of texts, which saves a row for each of them in
// the sparse tables. PortTexts reads these after the search by number has found nothing.
struct PortGroup {
    // Both ends belong to the range: 266 to 279 covers fourteen ports, including 266 and 279
    // themselves. A range with lo above hi would match no port, and nothing checks for that at
    // build time.
    uint16_t lo, hi;
    // Held by value, so each group carries its own pair of pointers, copied from one of the
    // constants below when the table is built at compile time.
    PortText text;
};

// Used for the gaps between named ports from 256 to 1023. The same wording is written out
// separately in the filler rows of kWellKnown and in the UDP row for port 100, so a change to the
// text here has to be repeated there, or ports 255 and below will read differently from those
// above.
constexpr PortText kUnassignedWkp{"Unass. WKP", "Unassigned Well Known Port"};
// Used by one range, 1011 to 1023. The reserved rows of kWellKnown, such as 225 to 241, spell out
// the same words themselves and don't follow a change made here. Port 1024 is also reserved but
// has its own row in kRegistered with a shorter text, "Res.".
constexpr PortText kReservedWkp{"Res. WKP", "Reserved Well Known Port"};
// Used for the three listed ranges above 1024. It doesn't stand for every registered port without
// a name: 1090 lies in a listed range and gets this text, while 1200 lies in none and gets the
// general "RegPort" from the end of PortTexts.
constexpr PortText kUnassignedReg{"Unass. RegPort", "Unassigned registered Port"};

// The ranges don't overlap and contain no port that has a row in the tables of named ports, so
// their order has no effect on the result. No static_assert guards this, so check it when adding a
// range. The list doesn't cover all gaps: ports 350 to 426, for example, are neither named nor
// grouped and end up with the general "WKP" text.
constexpr PortGroup kGroups[] = {
    {266, 279, kUnassignedWkp},   {285, 307, kUnassignedWkp},   {323, 332, kUnassignedWkp},
    {334, 343, kUnassignedWkp},   {1001, 1009, kUnassignedWkp}, {1011, 1023, kReservedWkp},
    {1086, 1096, kUnassignedReg}, {1223, 1233, kUnassignedReg}, {2371, 2380, kUnassignedReg},
};

// Finds both texts for a port by going from the most specific source to the most general: the UDP
// exceptions, the full table below 256, the dynamic range, the named ports, the grouped gaps, and
// last a general text for the range. The first source that answers wins. Each path ends in a
// return with both pointers set, so PortName can pick either one without testing it.
PortText PortTexts(uint16_t port, bool tcp) {
    // The exceptions must come first, because the later steps would answer these ports with the
    // TCP texts. UDP port 520 gives "router (RIP)" here, whereas TCP port 520 goes on to
    // kUpperWellKnown and gives "efs". A UDP port without an exception, such as 53, falls through
    // and shares the texts of TCP.
    if (!tcp)
        if (const NameRow* r = FindName(kUdpOwn, port)) return {r->shortText, r->longText};
    // The table has a row for each of these ports, so the number can serve as the index with no
    // further test, and the unnamed ones get their filler row. Ports below 256 end here: they
    // reach neither the search nor the groups, so a row or range for them further down would have
    // no effect.
    if (port < 256) return kWellKnown[port];
    // 0xC000 is 49152, the first port of the dynamic range, which runs to 65535. Ports in it have
    // no individual names, so they are answered before the search. Port 49151 is the highest one
    // that goes on to the registered table.
    if (port >= 0xC000) return {"DynPort", "Dynamic or Private Port"};
    // At this point the port lies between 256 and 49151, so one comparison splits the rest into
    // two parts: 256 to 1023 and 1024 to 49151. The flag is used twice, to choose the table to
    // search and to choose the general text at the end, which keeps both choices at the same
    // boundary.
    const bool wellKnown = port < 1024;
    // Only the table for the port's own part is searched, and a null result means that the port
    // has no row. Searching names before groups means that a name would win if a later edit put a
    // named port inside a grouped range. Port 8080 is found here and gives "http-alt"; 1090 is not
    // and goes on to the groups.
    if (const NameRow* r = wellKnown ? FindName(kUpperWellKnown, port) : FindName(kRegistered, port))
        return {r->shortText, r->longText};
    // A plain scan over nine short entries, run only for ports that no table names. Both limits
    // are inclusive, so 285 and 307 both match the second range. Port 400 matches none and leaves
    // the loop for the general text.
    for (const PortGroup& g : kGroups)
        if (port >= g.lo && port <= g.hi) return g.text;
    // Reached by ports that have neither a name nor a group, so the reader learns only the range
    // the port belongs to. Port 400 gives "WKP" and port 5000 gives "RegPort". This is also what a
    // port falls back to when its row is removed from a table and no group covers it.
    return wellKnown ? PortText{"WKP", "Well Known Port"} : PortText{"RegPort", "Registered Port"};
}

} // namespace

// Gives the whole row, so the caller can choose between the short and the long text. The result
// refers to a constant table row or to the shared unassigned row; it stays valid for the life of
// the program, and the caller must not try to free it. There is no "not found" result to test for:
// numbers 131 to 254 yield the unassigned row.
const NameRow& IpProtocolName(uint8_t protocol) {
    if (protocol == 255) return kIpProtocols[0];
    // The bound is taken from the table itself, so it follows the table if rows are appended. With
    // 131 rows, protocol 130 is the last one read from the table and 131 is the first to get the
    // unassigned row. Protocol 6 reads the row at index 6, "TCP".
    return protocol < std::size(kIpProtocols) ? kIpProtocols[protocol] : kUnassignedProtocol;
}

// Turns the requested level of detail into one text for the port. TCP port 80 gives null at level
// 0, "www-http" at level 1 and "World Wide Web HTTP" at level 2. The tcp flag changes the result
// only for the ports listed in kUdpOwn; for others both values give the same text. The returned
// text is a string literal and is not the caller's to free.
const char* PortName(uint16_t port, bool tcp, uint16_t level) {
    // Level 0 asks for no name at all, so the tables are not searched. This is the only case that
    // returns null, and a caller that may pass 0 has to test the result before printing it as a
    // string.
    if (level == 0) return nullptr;
    // The pair is a local copy, but its pointers refer to string literals, so the one returned
    // below stays valid after this function ends.
    const PortText t = PortTexts(port, tcp);
    // Only level 1 selects the short text. Each higher value, not just 2, selects the long one, so
    // no upper limit on level is needed. For UDP port 100, level 1 gives "Unass. WKP" and level 5
    // gives "Unassigned Well Known Port".
    return level == 1 ? t.shortText : t.longText;
}

} // namespace ppp
