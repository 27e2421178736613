#pragma once
#include <cstdint>

#include <nettle/des.h>

// The request cipher: DES over 8-byte blocks, one block at a time
// (electronic codebook), with the key formulas that derive the key from
// an 8-byte key of the trace service. The block cipher itself is nettle's.
//
// Mode 0 is standard DES. Mode 1 leaves out the initial permutation and its
// inverse: a block goes through the sixteen rounds and the final swap only.
// Mode 2 (a raw key schedule given as 128 bytes) cannot be built on nettle
// and is refused by Init.
class DesCipher {
public:
    static constexpr uint32_t kHighestFormula = 3;

    // Stores the mode; false for a mode other than 0 and 1 (the cipher then
    // stays unusable).
    bool Init(uint32_t mode);
    // Nothing to give back; kept for the callers' order of use.
    void Release() {}
    // The standard key schedule of the 8-byte key (parity bits ignored).
    void SetKey(const uint8_t key[8]);
    uint32_t HighestFormula() const { return kHighestFormula; }
    // Derives a key from `key` by the formula and sets it: 0; an unknown
    // formula gives 1 and leaves the key as it was.
    //   1: every byte of the key becomes the key's first byte + 1;
    //   2: the key encrypted once under itself (standard DES);
    //   3: the key encrypted twice in a row under itself.
    int SetKeyByFormula(uint32_t formula, const uint8_t key[8]);
    // Encrypts or decrypts the block in place; nothing before a key is set.
    void EncryptBlock(uint8_t block[8]) const;
    void DecryptBlock(uint8_t block[8]) const;

    uint32_t Mode() const { return mode_; }

private:
    uint32_t mode_ = 0;
    bool usable_ = false;
    bool keyed_ = false;
    des_ctx ctx_{};
};
