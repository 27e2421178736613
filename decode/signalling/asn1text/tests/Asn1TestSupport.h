#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "ASN1.h"
#include "BasicDecoderContext.h"
#include "Ber.h"

// What the ASN.1 tests share: a decoder on a fake context with a guarded
// output text, and the line groups that every element shows at level 2.
namespace asn1test {

using Bytes = std::vector<uint8_t>;
using Text = std::vector<std::string>;

// Lines joined the way the builder separates them.
inline std::string Join(const Text& lines) {
    std::string s;
    for (size_t i = 0; i < lines.size(); ++i) s += (i ? "\n" : "") + lines[i];
    return s;
}

inline Text Cat(std::initializer_list<Text> parts) {
    Text t;
    for (const Text& p : parts) t.insert(t.end(), p.begin(), p.end());
    return t;
}

// The identifier octet's lines at level 2.
inline Text Ident(const char* cls, bool constructed) {
    return {"     octet ", std::string("      Class: ") + cls,
            std::string("      Form: ") + (constructed ? "constructor" : "primitive")};
}
// A universal identifier with its tag line.
inline Text Universal(const char* tagName, bool constructed = false) {
    return Cat({Ident("universal", constructed), {std::string("      Universal Tag: ") + tagName}});
}
// A context-specific identifier with its tag line ("<label>%2d").
inline Text ContextTag(int tag, bool constructed = false, const char* label = "Tag: ") {
    char t[64];
    snprintf(t, sizeof t, "      %s%2d", label, tag);
    return Cat({Ident("context-specific", constructed), {t}});
}
// The short-form length lines.
inline Text Len(int n) {
    char t[64];
    snprintf(t, sizeof t, "      Length of component: %03d", n);
    return {"     octet ", "      Length format: length of the component length field is one octet", t};
}
// An INTEGER element of one octet with its value line.
inline Text Int1(const std::string& valueLine) { return Cat({Universal("Integer type"), Len(1), {valueLine}}); }
// The octet line of the builder at level 2.
inline std::string OctetLine(uint8_t o) {
    char buf[64];
    snprintf(buf, sizeof buf, " Hex: %02X Dez: %03d ASCII: %c", o, o, o >= 32 ? char(o) : '.');
    return buf;
}
// The lines that open a component of the component walk.
inline Text Component(const char* name, int length) {
    return Cat({Ident("context-specific", true), {std::string("      Component type tag: ") + name}, Len(length)});
}

constexpr uint32_t kCapacity = 30000;
constexpr size_t kGuard = 64;

// An ASN.1 decoder whose walks write into a text guarded behind its room.
class Decoder {
public:
    ls::BasicDecoderContext ctx;
    ASN1 asn1{&ctx};
    std::vector<char> out = std::vector<char>(kCapacity + kGuard);

    // Runs a walk over `ber` (held behind one octet, as a facility's octet 3
    // is) and checks that it consumed every octet and kept to the room.
    std::string Walk(const Bytes& ber, uint16_t level, bool components, uint32_t room = kCapacity) {
        Bytes data{0x91};
        data.insert(data.end(), ber.begin(), ber.end());
        memset(out.data(), '#', out.size());
        out[0] = 0;
        uint16_t pos = 0, remaining = uint16_t(ber.size());
        if (components) asn1.ASN1Components(data.data(), pos, remaining, out.data(), room, 1, level, 0);
        else asn1.ASN1Ablauf(data.data(), pos, remaining, out.data(), room, 1, level, 0);
        EXPECT_EQ(remaining, 0);
        EXPECT_EQ(pos, ber.size()) << "the walk did not end on the last octet";
        EXPECT_NE(memchr(out.data(), 0, room), nullptr) << "text not terminated in its room";
        for (size_t i = room; i < out.size(); ++i)
            if (out[i] != '#') {
                ADD_FAILURE() << "written past the room at " << i;
                break;
            }
        return out.data();
    }
    std::string Elements(const Bytes& ber, uint16_t level = 2) { return Walk(ber, level, false); }
    std::string Components(const Bytes& ber, uint16_t level = 2) { return Walk(ber, level, true); }
};

} // namespace asn1test
