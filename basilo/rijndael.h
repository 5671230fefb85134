#pragma once
// The AES (Rijndael, FIPS-197) block cipher with the standard tables, one
// 16-byte block at a time. Round keys are 32-bit words.
#include <cstdint>

// Words a round-key array needs for a key of keyBits bits (60 for AES-256).
constexpr int rijndaelRoundKeyLength(int keyBits)
{
    return keyBits / 8 + 28;
}

// Expand the key (keyBits 128, 192 or 256) into roundKeys; the result is the
// number of rounds (10, 12 or 14), or 0 for any other key size.
int rijndaelSetupEncrypt(std::uint32_t* roundKeys, const unsigned char* key, int keyBits);
int rijndaelSetupDecrypt(std::uint32_t* roundKeys, const unsigned char* key, int keyBits);

void rijndaelEncrypt(const std::uint32_t* roundKeys, int rounds, const unsigned char plaintext[16],
                     unsigned char ciphertext[16]);
void rijndaelDecrypt(const std::uint32_t* roundKeys, int rounds, const unsigned char ciphertext[16],
                     unsigned char plaintext[16]);
