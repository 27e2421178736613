#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CapiMessages.h"
#include "ConfigFiles.h"
#include "MaintRecords.h"
#include "Records.h"
#include "Ruzerov.h"

// What the reports of a trace file must hold: the file converted record by
// record through the decoding core, each text put where the default viewing
// flags (Protocols 0, CAPI 1, Special 0) send it. A file that cannot be
// opened fails the calling test.
namespace ls::test {

struct Reports {
    std::string pro;
    std::string txt;
};

// A stored recording: DSS1 frames, CAPI trace data, maintenance records.
inline std::vector<Bytes> StoredRecording() {
    BeginInfo b;
    std::vector<Bytes> r = {BeginRecord(b), AuthentRequest(0x438F, 128, "monitor", 0x5000C, "", 2),
                            MaintRecord(0x0004, Words({1}), {}, 3)};
    for (uint8_t i = 0; i < 6; ++i) {
        ProTrace p;
        p.handle = 1 + i % 2;
        p.timeStamp = uint32_t(i) * 2500;
        p.flags = (i & 1) ? 0x1000 : 0;
        r.push_back(ProTraceRecord(p, Dss1Setup(i)));
    }
    r.push_back(CapiTraceRecord(CapiCallBlocks()));
    r.push_back(MaintHeader(10, 10, ls::command::kConnectMsg));
    r.push_back(EndRecord(EndInfo{}));
    return r;
}

// Frame i of a live recording: a DSS1 SETUP on handle 1 to 3, 10 ms after
// the one before.
inline Bytes LiveFrame(uint32_t i) {
    ProTrace p;
    p.handle = 1 + i % 3;
    p.timeStamp = i * 10;
    p.refNumber = uint16_t(i);
    return ProTraceRecord(p, Dss1Setup(uint8_t(i % 120 + 1)));
}

// The whole text of a file ("" when it cannot be read).
inline std::string FileText(const std::string& path) {
    std::string s;
    ls::platform::ReadWholeFile(path, s);
    return s;
}

inline Reports ExpectedReports(const std::string& path, const ZOLMProtokollDekodieren& options, bool cap) {
    static char t1[30000], t2[30000], t3[30000];
    Reports r;
    Ruzerov z(&options);
    z.ProtoDekodierer(&options);
    z.ApplikationsVersion("v2.1 (rev.06)b 1");
    if (!z.SetDateinamen(path.c_str())) {
        // No file is no report to compare with: the test fails here.
        ADD_FAILURE() << "the trace file " << path << " cannot be opened";
        return r;
    }
    auto pro = [&](const char* t) {
        if (t[0]) r.pro += std::string(t) + "\n";
    };
    auto txt = [&](const char* t) {
        if (t[0]) r.txt += std::string(t) + "\n";
    };
    for (;;) {
        t1[0] = t2[0] = t3[0] = 0;
        const uint32_t res = cap ? z.ProtocolOutputCAPString(t1, sizeof t1, ls::filter::kAll)
                                 : z.ProtocolOutputString(ls::filter::kAll, ls::filter::kAll, t1, sizeof t1, t2,
                                                          sizeof t2, t3, sizeof t3);
        if (res == ls::result::kEndOfFile) break;
        if (res != ls::result::kBegin && res != ls::result::kEnd) {
            // The protocol text of a record goes to both reports, as the two flags differ.
            pro(t2);
            txt(t2);
            t2[0] = 0;
        }
        if (res == ls::result::kCapiTrace) {
            txt(t1);
        } else if (res == ls::result::kBegin || res == ls::result::kX31) {
            txt(t2);
            pro(t3);
            pro(t1);
        } else if (res == ls::result::kEnd) {
            pro(t3);
            pro(t1);
            txt(t2);
        } else if (res != ls::result::kSuppressed) {
            pro(t1); // maintenance records and everything else
        }
        if (res == ls::result::kIncomplete) break; // a stored file cut short ends here
    }
    return r;
}

} // namespace ls::test
