#pragma once
// What the facility tests share: a FACILITY message decoded in the detailed
// form under a choice of the broadband options, and the table row of a case.
#include <string>
#include <vector>

#include "CapiFacilityMessages.h"
#include "CapiFixture.h"

namespace ls::test {

// Option choices of a case.
enum FacilityOptions { kBroadband = 1, kOld = 2 };

struct Case {
    const char* name;
    uint16_t command, selector;
    Bytes parameter;
    int options;                    // FacilityOptions
    std::vector<std::string> lines; // after the "Fac.Para" line
};

// The supplementary-services cases (CapiFacilitySupplementaryTest.cpp), also
// cut short by the bounds test.
extern const std::vector<Case> kSupplementaryCases;

inline std::string Join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += (s.empty() ? "" : "\n") + l;
    return s;
}

const std::string kE164 = "ISDN/Telephony numbering plan (E.164/E.163)";

class CapiFacility : public CapiTest {
protected:
    RecordingSignalling fake;

    void SetUp() override {
        context.dss1 = &fake;
        context.dss2 = &fake;
    }
    // The whole text of a record holding `data`.
    std::string WholeRecord(const Bytes& data, int options) {
        context.options.BCAPI = (options & kBroadband) ? 1 : 0;
        context.options.BCAPIold = (options & kOld) ? 1 : 0;
        Make(kDetailed);
        Clear();
        fake.calls.clear();
        Feed(Rec(kPutMessage, data));
        return Flushed();
    }
    std::string Whole(const CapiMessage& m, int options) { return WholeRecord(m.Build(), options); }
    // The lines after the "Fac.Para" line, up to the closing separator.
    std::string Decoded(uint16_t command, uint16_t selector, const Bytes& parameter, int options) {
        const std::string text = Whole(Facility(command, selector, parameter), options);
        size_t at = text.find("\n" + L("Fac.Para"));
        if (at == std::string::npos) return "no Fac.Para line";
        // Past the line and its continuation lines.
        do at = text.find('\n', at + 1);
        while (at != std::string::npos && text.compare(at + 1, 22, std::string(22, ' ')) == 0);
        const size_t end = text.find("\n" + kSep78, at == std::string::npos ? 0 : at);
        if (at == end) return "";
        return text.substr(at + 1, end - at - 1);
    }
};

} // namespace ls::test
