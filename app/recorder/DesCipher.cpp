// The request cipher on nettle's DES, with the permutation-free mode and the
// key formulas.
#include "DesCipher.h"

#include <cstring>

namespace {

// The initial permutation of the standard: output bit i (1 = most
// significant bit of the first byte) is input bit kIp[i - 1].
// clang-format off
constexpr uint8_t kIp[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7,
};
// clang-format on

bool Bit(const uint8_t* b, unsigned n) { return (b[(n - 1) / 8] >> (7 - (n - 1) % 8)) & 1; }

// `inverse` applies the final permutation (the inverse of kIp) instead.
void Permute(uint8_t block[8], bool inverse) {
    uint8_t out[8] = {};
    for (unsigned i = 0; i < 64; ++i) {
        const unsigned from = inverse ? i + 1 : kIp[i];
        const unsigned to = inverse ? kIp[i] : i + 1;
        if (Bit(block, from)) out[(to - 1) / 8] |= uint8_t(0x80 >> ((to - 1) % 8));
    }
    memcpy(block, out, 8);
}

} // namespace

bool DesCipher::Init(uint32_t mode) {
    mode_ = mode;
    usable_ = mode == 0 || mode == 1;
    keyed_ = false;
    return usable_;
}

void DesCipher::SetKey(const uint8_t key[8]) {
    if (!usable_ || !key) return;
    des_set_key(&ctx_, key); // a weak key is still set; the result only says it is weak
    keyed_ = true;
}

int DesCipher::SetKeyByFormula(uint32_t formula, const uint8_t key[8]) {
    if (!key || formula < 1 || formula > kHighestFormula) return 1;
    uint8_t k[8];
    memcpy(k, key, sizeof k);
    if (formula == 1) {
        memset(k, uint8_t(key[0] + 1), sizeof k);
    } else {
        // The key encrypted under itself with standard DES. A cipher of our
        // own stands in for a process-wide one, so that threads do not share it.
        DesCipher helper;
        helper.Init(0);
        helper.SetKey(k);
        helper.EncryptBlock(k);
        if (formula == 3) helper.EncryptBlock(k);
    }
    SetKey(k);
    return 0;
}

void DesCipher::EncryptBlock(uint8_t block[8]) const {
    if (!keyed_ || !block) return;
    // nettle's DES applies both permutations; mode 1 undoes them around it.
    if (mode_ == 1) Permute(block, true);
    des_encrypt(&ctx_, 8, block, block);
    if (mode_ == 1) Permute(block, false);
}

void DesCipher::DecryptBlock(uint8_t block[8]) const {
    if (!keyed_ || !block) return;
    if (mode_ == 1) Permute(block, true);
    des_decrypt(&ctx_, 8, block, block);
    if (mode_ == 1) Permute(block, false);
}
