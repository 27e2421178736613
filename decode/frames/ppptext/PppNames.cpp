// Names of PPP protocol numbers, Ethertypes, NLPIDs and bridged PIDs. The
// texts are printed as they stand, misspellings included.
#include <iterator>

#include "PppNames.h"

namespace ppp {
namespace {

// PPP DLL protocol numbers: short texts for the summary, long texts for the
// detail lines.
constexpr RangeName kProtocols[] = {
    {0x0000, 0x0000, " Vendor Spec.", " Vendor Specific"},
    {0x0001, 0x0001, " Padding Prot.", " Padding Protocol"},
    {0x0003, 0x001F, " res. (tran. ineff.)", "reserved (transparency inefficient)"},
    {0x0021, 0x0021, " IP", " Internet Protocol (IP)"},
    {0x0023, 0x0023, " OSI NL", " OSI Network Layer"},
    {0x0025, 0x0025, " Xerox NS IDP", " Xerox NS IDP"},
    {0x0027, 0x0027, " DECnet Phase IV", " DECnet Phase IV"},
    {0x0029, 0x0029, " Appletalk", " Appletalk"},
    {0x002B, 0x002B, " Novell IPX", " Novell IPX"},
    {0x002D, 0x002D, " V.J. Comp. TCP/IP", " Van Jacobson Compressed TCP/IP"},
    {0x002F, 0x002F, " V.J. Uncomp. TCP/IP", " Van Jacobson Uncompressed TCP/IP"},
    {0x0031, 0x0031, " Bridg. PDU", " Bridging PDU"},
    {0x0033, 0x0033, " Stream Prot. (ST-II)", " Stream Protocol (ST-II)"},
    {0x0035, 0x0035, " Banyan Vines", " Banyan Vines"},
    {0x0037, 0x0037, " res.", " reserved (until 1993)"},
    {0x0039, 0x0039, " AppleTalk EDDP", " AppleTalk EDDP"},
    {0x003B, 0x003B, " AppleTalk SmartBuff.", " AppleTalk SmartBuffered"},
    {0x003D, 0x003D, " ML", " Multi-Link (ML)"},
    {0x003F, 0x003F, " NETBIOS Fram.", " NETBIOS Framing"},
    {0x0041, 0x0041, " Cisco Sys.", " Cisco Systems"},
    {0x0043, 0x0043, " Ascom Timeplex", " Ascom Timeplex"},
    {0x0045, 0x0045, " Fujitsu LBLB", " Fujitsu Link Backup and Load Balancing (LBLB)"},
    {0x0047, 0x0047, " DCA Remote Lan", " DCA Remote Lan"},
    {0x0049, 0x0049, " PPP-SDTP", " Serial Data Transport Protocol (PPP-SDTP)"},
    {0x004B, 0x004B, " SNA over 802.2", " SNA over 802.2"},
    {0x004D, 0x004D, " SNA", " SNA"},
    {0x004F, 0x004F, " IP6 Header Comp", " IP6 Header Compression"},
    {0x0053, 0x0053, " Encrypted datagram", " Encryption (encrypted datagram)"},
    {0x0055, 0x0055, " Ind. link Encrypted data.", " Individual Link Encryption (encrypted data)"},
    {0x0057, 0x0057, " IPv6", " Internet Protocol Version 6 (IPv6)"},
    {0x0059, 0x0059, " PPP Mux.", " PPP Muxing"},
    {0x006F, 0x006F, " Stampede Bridg.", " Stampede Bridging"},
    {0x0071, 0x0071, " res", " reserved"},
    {0x0073, 0x0073, " MP+", " MP+ Protocol"},
    {0x007D, 0x007D, " res. (Control Escape)", " reserved (Control Escape) [RFC1661]"},
    {0x007F, 0x007F, " res. (comp ineff.)", " reserved (compression inefficient) [RFC1662]"},
    {0x0081, 0x0081, " res", " reserved (until 20-Oct-2000)"},
    {0x0083, 0x0083, " res", " reserved (until 20-Oct-2000)"},
    {0x00C1, 0x00C1, " NTCITS IPI", " NTCITS IPI"},
    {0x00CF, 0x00CF, " res. (PPP NLPID)", " reserved (PPP NLPID)"},
    {0x00FB, 0x00FB, " comp. on single link in multil. group", " compression on single link in multilink group"},
    {0x00FD, 0x00FD, " 1st choice comp.", " 1st choice compression"},
    {0x00FF, 0x00FF, " res. (comp. ineff.)", " reserved (compression inefficient)"},
    {0x0201, 0x0201, " 802.id Hello Pack.", " 802.1d Hello Packets"},
    {0x0203, 0x0203, " IBM Source Rout. BPDU", " IBM Source Routing BPDU"},
    {0x0205, 0x0205, " DEC LANBridge100 Spann. Tree", " DEC LANBridge100 Spanning Tree"},
    {0x0207, 0x0207, " Cisco Disc.", " Cisco Discovery Protocol"},
    {0x0209, 0x0209, " Netcs Twin Rout.", " Netcs Twin Routing"},
    {0x0231, 0x0231, " Luxcom", " Luxcom"},
    {0x0233, 0x0233, " Sigma Netw. Sys.", " Sigma Network Systems"},
    {0x0235, 0x0235, " Apple Cl-Serv", " Apple Client Server Protocol"},
    {0x0281, 0x0281, " MPLS Unic.", " MPLS Unicast"},
    {0x0283, 0x0283, " MPLS Multic.", " MPLS Multicast"},
    {0x0285, 0x0285, " IEEE p1284.4", " IEEE p1284.4 standard - data packets"},
    {0x4001, 0x4001, " Cray CCP", " Cray Communications Control Protocol"},
    {0x4003, 0x4003, " CDPD Mob. Bet. Reg.", " CDPD Mobile Network Registration Protocol"},
    {0x4005, 0x4005, " Exp. acc.", " Expand accelerator protocol"},
    {0x4021, 0x4021, " Stacker LZS", " Stacker LZS"},
    {0x4023, 0x4023, " RefTek", " RefTek Protocol"},
    {0x8001, 0x801F, " Not Used - res.", " Not Used - reserved [RFC1661]"},
    {0x8021, 0x8021, " IPCP", " Internet Protocol Control Protocol (IPCP)"},
    {0x8023, 0x8023, " OSI NLCP", " OSI Network Layer Control Protocol"},
    {0x8025, 0x8025, " Xerox NS IDP CP", " Xerox NS IDP Control Protocol"},
    {0x8027, 0x8027, " DECnet P. IV CP", " DECnet Phase IV Control Protocol"},
    {0x8029, 0x8029, " Appletalk CP", " Appletalk Control Protocol"},
    {0x802B, 0x802B, " Novell IPX CP", " Novell IPX Control Protocol (IPXCP)"},
    {0x802D, 0x802D, " res.", " reserved"},
    {0x802F, 0x802F, " res.", " reserved"},
    {0x8031, 0x8031, " Bridg. NCP", " Bridging NCP"},
    {0x8033, 0x8033, " Stream Prot. CP", " Stream Protocol Control Protocol"},
    {0x8035, 0x8035, " Banyan Vines CP", " Banyan Vines Control Protocol"},
    {0x8037, 0x8037, " res.", " reserved till 1993"},
    {0x8039, 0x8039, " res.", " reserved"},
    {0x803B, 0x803B, " res.", " reserved"},
    {0x803D, 0x803D, " Multi-Link CP", " Multi-Link Control Protocol"},
    {0x803F, 0x803F, " NETBIOS Fram. CP", " NETBIOS Framing Control Protocol"},
    {0x8041, 0x8041, " Cisco Sys. CP", " Cisco Systems Control Protocol"},
    {0x8043, 0x8043, " Ascom Timeplex", " Ascom Timeplex"},
    {0x8045, 0x8045, " Fujitsu LBLB CP", " Fujitsu LBLB Control Protocol"},
    {0x8047, 0x8047, " DCA RLNCP", " DCA Remote Lan Network Control Protocol (RLNCP)"},
    {0x8049, 0x8049, " PPP-SDCP", " Serial Data Control Protocol (PPP-SDCP)"},
    {0x804B, 0x804B, " SNA over 802.2 CP", " SNA over 802.2 Control Protocol"},
    {0x804D, 0x804D, " SNA CP", " SNA Control Protocol"},
    {0x804F, 0x804F, " IP6 Header CCP", " IP6 Header Compression Control Protocol"},
    {0x8051, 0x8051, " KNX Bridg. CP", " KNX Bridging Control Protocol"},
    {0x8053, 0x8053, " ECP", " Encryption Control Protocol (ECP)"},
    {0x8055, 0x8055, " Ind. link ECP", " Individual Link Encryption Control Protocol"},
    {0x8057, 0x8057, " IPv6 CP", " IPv6 Control Protocol"},
    {0x806F, 0x806F, " Stampede Bridg. CP", " Stampede Bridging Control Protocol"},
    {0x8071, 0x8071, " res", " Reserved"},
    {0x8073, 0x8073, " MP+ CP", " MP+ Control Protocol"},
    {0x807D, 0x807D, " Not Used - res.", " Not Used - reserved [RFC1661]"},
    {0x8081, 0x8081, " res", " Reserved Until 20-Oct-2000"},
    {0x8083, 0x8083, " res", " Reserved Until 20-Oct-2000"},
    {0x80C1, 0x80C1, " NTCITS IPI CP", " NTCITS IPI Control Protocol"},
    {0x80CF, 0x80CF, " Not Used - res.", " Not Used - reserved [RFC1661]"},
    {0x80FB, 0x80FB, " comp. on single link in multil. group cont.",
     " compression on single link in multilink group control"},
    {0x80FD, 0x80FD, " CCP", " Compression Control Protocol (CCP)"},
    {0x80FF, 0x80FF, " Not Used - res.", " Not Used - reserved [RFC1661]"},
    {0x8207, 0x8207, " Cisco Disc. PC.", " Cisco Discovery Protocol Control"},
    {0x8209, 0x8209, " Netcs Twin Rout.", " Netcs Twin Routing"},
    {0x8235, 0x8235, " Apple Cl. Serv. PC", " Apple Client Server Protocol Control"},
    {0x8281, 0x8281, " Tag Switch.-Unic.", " Tag Switching - Unicast"},
    {0x8283, 0x8283, " Tag Switch.-Multic.", " Tag Switching - Multicast"},
    {0x8285, 0x8285, " IEEE p1284.4 PC", " IEEE p1284.4 standard - Protocol Control"},
    {0x8287, 0x8287, " ETSI TETRA TNP1 CP", " ETSI TETRA Network Protocol Type 1 Control Protocol"},
    {0xC021, 0xC021, " LCP", " Link Control Protocol (LCP)"},
    {0xC023, 0xC023, " PAP", " Password Authentication Protocol (PAP)"},
    {0xC025, 0xC025, " Link Qual. Rep.", " Link Quality Report"},
    {0xC027, 0xC027, " Shiva PAP", " Shiva Password Authentication Protocol"},
    {0xC029, 0xC029, " CBCP", " Callback Control Protocol (CBCP)"},
    {0xC02B, 0xC02B, " BACP", " Bandwidth Allocation Control Protocol (BACP)"},
    {0xC02D, 0xC02D, " BAP", " Bandwidth Allocation Protocol (BAP)"},
    {0xC081, 0xC081, " Container CP", " Container Control Protocol"},
    {0xC223, 0xC223, " CHAP", " Challenge Handshake Authentication Protocol (CHAP)"},
    {0xC225, 0xC225, " RSA Auth.Prot.", " RSA Authentication Protocol"},
    {0xC227, 0xC227, " Ext.Auth.Prot.", " Extensible Authentication Protocol"},
    {0xC229, 0xC229, " Mitsubishi SIEP", " Mitsubishi Security Info Exch Ptcl (SIEP)"},
    {0xC26F, 0xC26F, " Stampede Bridg. AP", " Stampede Bridging Authorization Protocol"},
    {0xC281, 0xC281, " Prop. AP", " Proprietary Authentication Protocol"},
    {0xC283, 0xC283, " Prop.Auth.Prot.", " Proprietary Authentication Protocol"},
    {0xC481, 0xC481, " Prop. Node ID AP", " Proprietary Node ID Authentication Protocol"},
};

// A row of the Ethertype table. It carries one text where the protocol rows carry a short and a
// long one, because EthertypeName returns a single string whatever the detail level. FindRange and
// DisjointAscending are templates that need only members called lo and hi, so both row types share
// the same search and the same build-time check.
struct EtherName {
    // Both ends belong to the range. A single number has lo equal to hi, as 0x0806 does, while the
    // row 0x0888 to 0x088A covers three values.
    uint16_t lo, hi;
    // Points at a string literal, so EthertypeName can hand it out without a copy and without
    // anyone having to free it.
    const char* text;
};

// Ethernet type numbers, vendor blocks included.
constexpr EtherName kEthertypes[] = {
    {0x0101, 0x01FF, "Experimental"},
    {0x0200, 0x0200, "XEROX PUP (see 0A00)"},
    {0x0201, 0x0201, "PUP Addr Trans (see 0A01)"},
    {0x0400, 0x0400, "Nixdorf"},
    {0x0600, 0x0600, "XEROX NS IDP"},
    {0x0660, 0x0661, "DLOG"},
    {0x0800, 0x0800, "Internet IP (IPv4)"},
    {0x0801, 0x0801, "X.75 Internet"},
    {0x0802, 0x0802, "NBS Internet"},
    {0x0803, 0x0803, "ECMA Internet"},
    {0x0804, 0x0804, "Chaosnet"},
    {0x0805, 0x0805, "X.25 Level 3"},
    {0x0806, 0x0806, "ARP"},
    {0x0807, 0x0807, "XNS Compatability"},
    {0x0808, 0x0808, "Frame Relay ARP"},
    {0x081C, 0x081C, "Symbolics Private"},
    {0x0888, 0x088A, "Xyplex"},
    {0x0900, 0x0900, "Ungermann-Bass net debugr"},
    {0x0A00, 0x0A00, "Xerox IEEE802.3 PUP"},
    {0x0A01, 0x0A01, "PUP Addr Trans"},
    {0x0BAD, 0x0BAD, "Banyan VINES"},
    {0x0BAE, 0x0BAE, "VINES Loopback"},
    {0x0BAF, 0x0BAF, "VINES Echo"},
    {0x1000, 0x1000, "Berkeley Trailer nego"},
    {0x1001, 0x100F, "Berkeley Trailer encap/IP"},
    {0x1600, 0x1600, "Valid Systems"},
    {0x4242, 0x4242, "PCS Basic Block Protocol"},
    {0x5208, 0x5208, "BBN Simnet"},
    {0x6000, 0x6000, "DEC Unassigned (Exp.)"},
    {0x6001, 0x6001, "DEC MOP Dump/Load"},
    {0x6002, 0x6002, "DEC MOP Remote Console"},
    {0x6003, 0x6003, "DEC DECNET Phase IV Route"},
    {0x6004, 0x6004, "DEC LAT"},
    {0x6005, 0x6005, "DEC Diagnostic Protocol"},
    {0x6006, 0x6006, "DEC Customer Protocol"},
    {0x6007, 0x6007, "DEC LAVC, SCA"},
    {0x6008, 0x6009, "DEC Unassigned"},
    {0x6010, 0x6014, "3Com Corporation"},
    {0x6558, 0x6558, "Trans Ether Bridging"},
    {0x6559, 0x6559, "Raw Frame Relay"},
    {0x7000, 0x7000, "Ungermann-Bass download"},
    {0x7002, 0x7002, "Ungermann-Bass dia/loop"},
    {0x7020, 0x7029, "LRT"},
    {0x7030, 0x7030, "Proteon"},
    {0x7034, 0x7034, "Cabletron"},
    {0x8003, 0x8003, "Cronus VLN"},
    {0x8004, 0x8004, "Cronus Direct"},
    {0x8005, 0x8005, "HP Probe"},
    {0x8006, 0x8006, "Nestar"},
    {0x8008, 0x8008, "AT&T"},
    {0x8010, 0x8010, "Excelan"},
    {0x8013, 0x8013, "SGI diagnostics"},
    {0x8014, 0x8014, "SGI network games"},
    {0x8015, 0x8015, "SGI reserved"},
    {0x8016, 0x8016, "SGI bounce server"},
    {0x8019, 0x8019, "Apollo Domain"},
    {0x802E, 0x802E, "Tymshare"},
    {0x802F, 0x802F, "Tigan, Inc."},
    {0x8035, 0x8035, "Reverse ARP"},
    {0x8036, 0x8036, "Aeonic Systems"},
    {0x8038, 0x8038, "DEC LANBridge"},
    {0x8039, 0x803C, "DEC Unassigned"},
    {0x803D, 0x803D, "DEC Ethernet Encryption"},
    {0x803E, 0x803E, "DEC Unassigned"},
    {0x803F, 0x803F, "DEC LAN Traffic Monitor"},
    {0x8040, 0x8042, "DEC Unassigned"},
    {0x8044, 0x8044, "Planning Research Corp."},
    {0x8046, 0x8047, "AT&T"},
    {0x8049, 0x8049, "ExperData"},
    {0x805B, 0x805B, "Stanford V Kernel exp."},
    {0x805C, 0x805C, "Stanford V Kernel prod."},
    {0x805D, 0x805D, "Evans & Sutherland"},
    {0x8060, 0x8060, "Little Machines"},
    {0x8062, 0x8062, "Counterpoint Computers"},
    {0x8065, 0x8066, "Univ. of Mass. @ Amherst"},
    {0x8067, 0x8067, "Veeco Integrated Auto."},
    {0x8068, 0x8068, "General Dynamics"},
    {0x8069, 0x8069, "AT&T"},
    {0x806A, 0x806A, "Autophon"},
    {0x806C, 0x806C, "ComDesign"},
    {0x806D, 0x806D, "Computgraphic Corp."},
    {0x806E, 0x8077, "Landmark Graphics Corp."},
    {0x807A, 0x807A, "Matra"},
    {0x807B, 0x807B, "Dansk Data Elektronik"},
    {0x807C, 0x807C, "Merit Internodal"},
    {0x807D, 0x807F, "Vitalink Communications"},
    {0x8080, 0x8080, "Vitalink TransLAN III"},
    {0x8081, 0x8083, "Counterpoint Computers"},
    {0x809B, 0x809B, "Appletalk"},
    {0x809C, 0x809E, "Datability"},
    {0x809F, 0x809F, "Spider Systems Ltd."},
    {0x80A3, 0x80A3, "Nixdorf Computers"},
    {0x80A4, 0x80B3, "Siemens Gammasonics Inc."},
    {0x80C0, 0x80C3, "DCA Data Exchange Cluster"},
    {0x80C4, 0x80C5, "Banyan Systems"},
    {0x80C6, 0x80C6, "Pacer Software"},
    {0x80C7, 0x80C7, "Applitek Corporation"},
    {0x80C8, 0x80CC, "Intergraph Corporation"},
    {0x80CD, 0x80CE, "Harris Corporation"},
    {0x80CF, 0x80D2, "Taylor Instrument"},
    {0x80D3, 0x80D4, "Rosemount Corporation"},
    {0x80D5, 0x80D5, "IBM SNA Service on Ether"},
    {0x80DD, 0x80DD, "Varian Associates"},
    {0x80DE, 0x80DF, "Integrated Solutions TRFS"},
    {0x80E0, 0x80E3, "Allen-Bradley"},
    {0x80E4, 0x80F0, "Datability"},
    {0x80F2, 0x80F2, "Retix"},
    {0x80F3, 0x80F3, "AppleTalk AARP (Kinetics)"},
    {0x80F4, 0x80F5, "Kinetics"},
    {0x80F7, 0x80F7, "Apollo Computer"},
    {0x80FF, 0x8103, "Wellfleet Communications"},
    {0x8107, 0x8109, "Symbolics Private"},
    {0x8130, 0x8130, "Hayes Microcomputers"},
    {0x8131, 0x8131, "VG Laboratory Systems"},
    {0x8132, 0x8136, "Bridge Communications"},
    {0x8137, 0x8138, "Novell, Inc."},
    {0x8139, 0x813D, "KTI"},
    {0x8148, 0x8148, "Logicraft"},
    {0x8149, 0x8149, "Network Computing Devices"},
    {0x814A, 0x814A, "Alpha Micro"},
    {0x814C, 0x814C, "SNMP"},
    {0x814D, 0x814E, "BIIN"},
    {0x814F, 0x814F, "Technically Elite Concept"},
    {0x8150, 0x8150, "Rational Corp"},
    {0x8151, 0x8153, "Qualcomm"},
    {0x815C, 0x815E, "Computer Protocol Pty Ltd"},
    {0x8164, 0x8166, "Charles River Data System"},
    {0x817D, 0x817D, "XTP"},
    {0x817E, 0x817E, "SGI/Time Warner prop."},
    {0x8180, 0x8180, "HIPPI-FP encapsulation"},
    {0x8181, 0x8181, "STP, HIPPI-ST"},
    {0x8182, 0x8183, "Reserved for HIPPI-6400"},
    {0x8184, 0x818C, "Silicon Graphics prop."},
    {0x818D, 0x818D, "Motorola Computer"},
    {0x819A, 0x81A3, "Qualcomm"},
    {0x81A4, 0x81A4, "ARAI Bunkichi"},
    {0x81A5, 0x81AE, "RAD Network Devices"},
    {0x81B7, 0x81B9, "Xyplex"},
    {0x81CC, 0x81D5, "Apricot Computers"},
    {0x81D6, 0x81DD, "Artisoft"},
    {0x81E6, 0x81EF, "Polygon"},
    {0x81F0, 0x81F2, "Comsat Labs"},
    {0x81F3, 0x81F5, "SAIC"},
    {0x81F6, 0x81F8, "VG Analytical"},
    {0x8203, 0x8205, "Quantum Software"},
    {0x8221, 0x8222, "Ascom Banking Systems"},
    {0x823E, 0x8240, "Advanced Encryption Syste"},
    {0x8263, 0x826A, "Charles River Data System"},
    {0x827F, 0x8282, "Athena Programming"},
    {0x829A, 0x829B, "Inst Ind Info Tech"},
    {0x829C, 0x82AB, "Taurus Controls"},
    {0x8694, 0x869D, "Idea Courier"},
    {0x869E, 0x86A1, "Computer Network Tech"},
    {0x86A3, 0x86AC, "Gateway Communications"},
    {0x86DB, 0x86DB, "SECTRA"},
    {0x86DD, 0x86DD, "IPv6"},
    {0x86DE, 0x86DE, "Delta Controls"},
    {0x86DF, 0x86DF, "ATOMIC"},
    {0x86E0, 0x86EF, "Landis & Gyr Powers"},
    {0x8700, 0x8710, "Motorola"},
    {0x876B, 0x876B, "TCP/IP Compression"},
    {0x876C, 0x876C, "IP Autonomous Systems"},
    {0x876D, 0x876D, "Secure Data"},
    {0x880B, 0x880B, "PPP"},
    {0x880C, 0x880C, "GSMP"},
    {0x8847, 0x8847, "MPLS Unicast"},
    {0x8848, 0x8848, "MPLS Multicast"},
    {0x8A96, 0x8A97, "Invisible Software"},
    {0x9000, 0x9000, "Loopback"},
    {0x9001, 0x9001, "3Com(Bridge) XNS Sys Mgmt"},
    {0x9002, 0x9002, "3Com(Bridge) TCP-IP Sys"},
    {0x9003, 0x9003, "3Com(Bridge) loop detect"},
    {0xFF00, 0xFF00, "BBN VITAL-LanBridge cache"},
    {0xFF01, 0xFF0F, "ISC Bunker Ramo"},
    {0xFFFF, 0xFFFF, "Reserved"},
};

// True when the rows are ascending ranges that do not overlap.
template <typename Row, size_t N> constexpr bool DisjointAscending(const Row (&rows)[N]) {
    // Runs at compile time inside the static_asserts below, so the order of the tables costs
    // nothing when a packet is decoded. Each row is checked on its own and then against the row
    // before it; that is enough, since order between neighbours carries over to the whole table.
    for (size_t i = 0; i < N; ++i) {
        // A reversed range could hold no value, and its upper end could fall out of step with the
        // neighbouring rows, which the search in FindRange depends on.
        if (rows[i].lo > rows[i].hi) return false;
        // The comparison is strict, so two rows may touch but not share a number. The rows 0x80C0
        // to 0x80C3 and 0x80C4 to 0x80C5 pass because 0x80C3 is below 0x80C4; if the second began
        // at 0x80C3 the check would fail, as one value would then have two names. The test on i
        // keeps row 0 from looking at a row before the table.
        if (i > 0 && !(rows[i - 1].hi < rows[i].lo)) return false;
    }
    return true;
}
// A row inserted out of place, or one overlapping its neighbour, stops the build here instead of
// making lookups miss. The row count is pinned as well, because a row lost by accident would leave
// the order intact and go unnoticed; whoever adds or removes a protocol has to change the number
// too. The Ethertype table is checked for order only.
static_assert(std::size(kProtocols) == 122 && DisjointAscending(kProtocols));
static_assert(DisjointAscending(kEthertypes));

// The row whose range holds v, or null.
template <typename Row, size_t N> const Row* FindRange(const Row (&rows)[N], uint16_t v) {
    // Binary search over the half-open span from lo to hi for the first row whose upper end is not
    // below v. Throughout the loop, rows before lo end below v and rows from hi on end at v or
    // above. This holds only while the upper ends ascend, which DisjointAscending guarantees for
    // both tables.
    size_t lo = 0, hi = N;
    while (lo < hi) {
        // Rounds down, so mid is always below hi: the row read next is inside the table, and both
        // branches shrink the span, which makes the loop end.
        const size_t mid = lo + (hi - lo) / 2;
        // A row that ends below v cannot hold it and is dropped together with all rows before it.
        // Otherwise the row at mid may be the answer, so hi moves onto it and not past it.
        if (rows[mid].hi < v) lo = mid + 1;
        else hi = mid;
    }
    // The row found ends at or above v but may also start above it, which means v lies in a gap.
    // Protocol 0x0002 stops at the row 0x0003 to 0x001F and gives null, while 0x0010 stops at the
    // same row and matches. When v is above every range, as 0xC500 is for the protocols, lo equals
    // N; that test must come first so that no row past the end is read.
    return lo < N && rows[lo].lo <= v ? &rows[lo] : nullptr;
}

// Network layer protocol identifiers, one octet each. NlpidName uses only the long text of a row.
// New rows go in by ascending key, as the static_assert after the tables requires.
constexpr NameRow kNlpids[] = {
    {0x00, "", "Null Network Layer or Inactive Set (not used with ATM)"},
    {0x80, "", "SNAP"},
    {0x81, "", "ISO CLNP"},
    {0x82, "", "ISO ESIS2"},
    {0x83, "", "ISO ISIS"},
    {0xCC, "", "Internet IP"},
    {0xCF, "", "PPP"},
};

// Bridged frame types. The media with a frame check sequence, 0x0001 to 0x0005, reappear without
// it six higher: 0x0004 is FDDI with FCS and 0x000A is FDDI alone. The numbers 0x0006 and 0x000C
// have no row, so BridgedPidName answers "Unknown" for them.
constexpr NameRow kBridgedPids[] = {
    {0x0001, "", "802.3/Ethernet with FCS"},
    {0x0002, "", "802.4 with FCS"},
    {0x0003, "", "802.5 with FCS"},
    {0x0004, "", "FDDI with FCS"},
    {0x0005, "", "802.6 with FCS"},
    {0x0007, "", "802.3/Ethernet"},
    {0x0008, "", "802.4"},
    {0x0009, "", "802.5"},
    {0x000A, "", "FDDI"},
    {0x000B, "", "802.6"},
    {0x000D, "", "Fragments"},
    {0x000E, "", "BPDUs"},
};
// These tables hold single keys and not ranges, so they have their own order check, also made at
// compile time; a row added out of key order stops the build.
static_assert(ls::SortedByKey(kNlpids, kKeyOf) && ls::SortedByKey(kBridgedPids, kKeyOf));

} // namespace

// Gives the whole row and not a text, since NameProtocolPPP needs both the short and the long
// name. The result is null for a number no row covers, such as 0x0051, so a caller has to test it.
// The row lies in a constant table and stays valid for the life of the program.
const RangeName* FindProtocolName(uint16_t protocol) { return FindRange(kProtocols, protocol); }

// The result is never null: a number that passes every test still gets a text. The tests run from
// the most specific to the most general, and their order decides the name of small values.
const char* EthertypeName(uint16_t value) {
    // The table comes before the length test because some of its rows lie below 1500. The value
    // 0x0400 is 1024 and could pass for a length, but is named "Nixdorf"; 0x0150 is likewise
    // "Experimental".
    if (const EtherName* r = FindRange(kEthertypes, value)) return r->text;
    // In an Ethernet frame this field is a length when it is at most 1500, the largest payload,
    // and a type from 1536 (0x0600) on. So 64 is reported as a length, while 1501 to 1535 are
    // neither and fall through to "Unknown".
    if (value <= 1500) return "IEEE802.3 Length Field";
    // This block fills exactly the space between the table rows ending at 0x82AB and starting at
    // 0x8694. No row overlaps it, so it cannot hide a more specific name.
    if (value >= 0x82AC && value <= 0x8693) return "Walker Richter & Quinn";
    return "Unknown";
}

// Zero is a listed key with a name of its own, so it does not count as a missing value here.
const char* NlpidName(uint8_t nlpid) {
    const NameRow* r = FindName(kNlpids, nlpid);
    // A number without a row gets a fixed text, so callers can print the result without a null
    // test.
    return r ? r->longText : "Unknown";
}

// Looks up the exact number; unlike the Ethertypes there are no ranges and no fallback by block,
// so any unlisted value, zero included, ends as "Unknown".
const char* BridgedPidName(uint16_t pid) {
    const NameRow* r = FindName(kBridgedPids, pid);
    return r ? r->longText : "Unknown";
}

} // namespace ppp

// Gives the decoders built on this base class the Ethertype names while the table itself stays
// private to the unnamed namespace above. The text is constant and never null.
const char* PPPDecoderBase::NameEthertype(uint16_t value) { return ppp::EthertypeName(value); }

// Writes the name of a PPP protocol number to the decoder's output. A listed number is written
// through NamePair with both of its texts; an unlisted one gets the text of its block followed by
// the number itself, so the reader can still look it up.
void PPPDecoderBase::NameProtocolPPP(uint16_t protocol) {
    if (const ppp::RangeName* r = ppp::FindProtocolName(protocol)) {
        NamePair(r->shortText, r->longText);
        // Leaves here so that the block text is written only for numbers without a row.
        return;
    }
    // Unknown numbers are named by the block they lie in.
    struct Block {
        // Rows are indexed by the top two bits of the number, so they must stay in the order
        // 0x0000, 0x4000, 0x8000, 0xC000. For example 0x0051 takes row 0, 0x4100 row 1, 0x8100 row
        // 2 and 0xC500 row 3. A 16-bit value shifted right by 14 is at most 3, so four rows cover
        // every number and the index needs no bounds check.
        const char* shortText;
        // Used above the summary level. Like the short text it ends with a colon and a space,
        // because the number is appended directly behind it.
        const char* longText;
    };
    // clang-format off
    static constexpr Block kBlocks[] = {
        {" Unk. netw.-layer prot. of spec. pack.: ",
         " Unknown network-layer protocol of specific packets Type Hex: "},
        {" Unk. prot. with low volume traffic which has no associated NCP: ",
         " Unknown protocol with low volume traffic which has no associated NCP Type Hex: "},
        {" Unk. NCP: ", " Unknown Network Control Protocol (NCP) Type Hex: "},
        {" Unk. link-layer CP: ", " Unknown link-layer Control Protocol Type Hex: "},
    };
    // clang-format on
    const Block& b = kBlocks[protocol >> 14];
    // The two levels differ in more than wording: the summary leaves its line open, while the
    // detailed form closes it. When neither test holds, nothing is written for an unlisted number.
    if (Summary()) {
        // The number is added in hexadecimal with a width of 4, the digits a 16-bit value can
        // need. The line is not closed, so text appended later continues on it.
        LineAppend(ppp::Text().s(b.shortText).x(protocol, 4));
    } else if (AboveSummary()) {
        LineAppend(ppp::Text().s(b.longText).x(protocol, 4));
        // Ends the detail line after the number, so that what is decoded next does not run on
        // behind it.
        CloseLine();
    }
}
