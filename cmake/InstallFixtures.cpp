// Writes the trace files the install test converts with a program built
// outside the tree, each with the text that program must print for it:
//   <dir>/trace.cdm, <dir>/trace.cdm.expected, <dir>/trace.cap, <dir>/trace.cap.expected
// The program uses the default option set with maintenance texts shown.
#include <cstdio>
#include <string>

#include "CapiMessages.h"
#include "MaintRecords.h"
#include "Records.h"
#include "TempFiles.h"

using namespace ls::test;

namespace {

void Text(const std::string& path, const std::string& text) { WriteFile(path, Bytes(text.begin(), text.end())); }

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];

    // A connect marker, a confirmation that has no decoder (shown by its
    // command, its lengths and its body in hex rows) and a header-only record.
    WriteFile(dir + "/trace.cdm", Concat({MaintHeader(10, 10, ls::command::kConnectMsg),
                                          MaintRecord(0x0105, {0x01, 0x00}), MaintHeader(10, 10, kProTraceDataInd)}));
    std::string row = "   0100";
    row.resize(57, ' ');
    Text(dir + "/trace.cdm.expected", "ZOLM_CONNECT_MSG\n"
                                      "Unknown message command: 0x05 | CONF\n"
                                      " fixedLength: 12 totalLength: 12 refNumber: 0\n" +
                                          row +
                                          "..\n"
                                          "Header with no data found !!!\n");

    // A DISC_IND in the detailed form, framed by dashed lines.
    WriteFile(dir + "/trace.cap", TraceBuffer(kGetMessage, CapiMessage(0x8204, 1, 7, 0x101).Word(0x3490).Build()));
    const std::string dashes = "  " + std::string(78, '-') + "\n";
    Text(dir + "/trace.cap.expected", dashes +
                                          "    DISC_IND        : 14  ApplID : 0001H Number : 0007H\n"
                                          "      PLCI          : 0000 01 01\n"
                                          "      Reason        : network cause 90\n" +
                                          dashes);
    return 0;
}
