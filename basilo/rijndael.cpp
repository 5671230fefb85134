#include "rijndael.h"

#include <array>
#include <utility>

namespace {

using Table = std::array<std::uint32_t, 256>;
using ByteTable = std::array<std::uint8_t, 256>;

// The tables are the published ones, derived here at compile time from the
// field GF(2^8) with the polynomial x^8 + x^4 + x^3 + x + 1.

constexpr std::uint8_t xtime(std::uint8_t x)
{
    return std::uint8_t((x << 1) ^ ((x & 0x80) ? 0x1b : 0x00));
}

constexpr std::uint8_t multiply(std::uint8_t a, std::uint8_t b)
{
    std::uint8_t product = 0;
    while (b) {
        if (b & 1)
            product ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return product;
}

constexpr std::uint8_t inverse(std::uint8_t x)
{
    // x^254 is the multiplicative inverse; 0 maps to 0.
    std::uint8_t result = 1;
    std::uint8_t power = x;
    for (int exponent = 254; exponent; exponent >>= 1) {
        if (exponent & 1)
            result = multiply(result, power);
        power = multiply(power, power);
    }
    return result;
}

constexpr std::uint8_t rotateByte(std::uint8_t x, int n)
{
    return std::uint8_t((x << n) | (x >> (8 - n)));
}

constexpr ByteTable makeSbox()
{
    ByteTable box{};
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t b = inverse(std::uint8_t(x));
        box[x] = std::uint8_t(b ^ rotateByte(b, 1) ^ rotateByte(b, 2) ^ rotateByte(b, 3) ^ rotateByte(b, 4) ^ 0x63);
    }
    return box;
}

constexpr ByteTable makeInverse(const ByteTable& box)
{
    ByteTable inverseBox{};
    for (int x = 0; x < 256; ++x)
        inverseBox[box[x]] = std::uint8_t(x);
    return inverseBox;
}

constexpr std::uint32_t word(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d)
{
    return std::uint32_t(a) << 24 | std::uint32_t(b) << 16 | std::uint32_t(c) << 8 | d;
}

constexpr std::uint32_t rotateRight(std::uint32_t x, int n)
{
    return n == 0 ? x : (x >> n) | (x << (32 - n));
}

// Te0[x] = S[x] * (02, 01, 01, 03); Td0[x] = Si[x] * (0e, 09, 0d, 0b);
// Te1..Te3 and Td1..Td3 are the same columns rotated by one byte each.
constexpr std::array<Table, 4> makeColumnTables(const ByteTable& box, std::uint8_t m0, std::uint8_t m1,
                                                std::uint8_t m2, std::uint8_t m3)
{
    std::array<Table, 4> tables{};
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t s = box[x];
        const std::uint32_t column = word(multiply(s, m0), multiply(s, m1), multiply(s, m2), multiply(s, m3));
        for (int t = 0; t < 4; ++t)
            tables[t][x] = rotateRight(column, 8 * t);
    }
    return tables;
}

constexpr ByteTable sbox = makeSbox();
constexpr ByteTable inverseSbox = makeInverse(sbox);
constexpr std::array<Table, 4> Te = makeColumnTables(sbox, 0x02, 0x01, 0x01, 0x03);
constexpr std::array<Table, 4> Td = makeColumnTables(inverseSbox, 0x0e, 0x09, 0x0d, 0x0b);
constexpr std::uint32_t rcon[10] = {0x01000000, 0x02000000, 0x04000000, 0x08000000, 0x10000000,
                                    0x20000000, 0x40000000, 0x80000000, 0x1b000000, 0x36000000};

static_assert(sbox[0x00] == 0x63 && sbox[0x53] == 0xed && sbox[0xff] == 0x16);
static_assert(inverseSbox[0x63] == 0x00 && inverseSbox[0x16] == 0xff);
static_assert(Te[0][0x00] == 0xc66363a5 && Te[1][0x00] == 0xa5c66363);
static_assert(Td[0][0x00] == 0x51f4a750);

std::uint32_t load(const unsigned char* p)
{
    return word(p[0], p[1], p[2], p[3]);
}

void store(unsigned char* p, std::uint32_t w)
{
    p[0] = std::uint8_t(w >> 24);
    p[1] = std::uint8_t(w >> 16);
    p[2] = std::uint8_t(w >> 8);
    p[3] = std::uint8_t(w);
}

std::uint8_t byteOf(std::uint32_t w, int index)
{
    return std::uint8_t(w >> (24 - 8 * index));
}

std::uint32_t subWord(std::uint32_t w)
{
    return word(sbox[byteOf(w, 0)], sbox[byteOf(w, 1)], sbox[byteOf(w, 2)], sbox[byteOf(w, 3)]);
}

} // namespace

int rijndaelSetupEncrypt(std::uint32_t* roundKeys, const unsigned char* key, int keyBits)
{
    if (keyBits != 128 && keyBits != 192 && keyBits != 256)
        return 0;
    const int keyWords = keyBits / 32;
    const int rounds = keyWords + 6;
    const int totalWords = 4 * (rounds + 1);
    for (int i = 0; i < keyWords; ++i)
        roundKeys[i] = load(key + 4 * i);
    for (int i = keyWords; i < totalWords; ++i) {
        std::uint32_t temp = roundKeys[i - 1];
        if (i % keyWords == 0)
            temp = subWord(rotateRight(temp, 24)) ^ rcon[i / keyWords - 1];
        else if (keyWords > 6 && i % keyWords == 4)
            temp = subWord(temp);
        roundKeys[i] = roundKeys[i - keyWords] ^ temp;
    }
    return rounds;
}

int rijndaelSetupDecrypt(std::uint32_t* roundKeys, const unsigned char* key, int keyBits)
{
    const int rounds = rijndaelSetupEncrypt(roundKeys, key, keyBits);
    if (rounds == 0)
        return 0;
    // The equivalent inverse cipher: round keys in reverse order, and
    // InvMixColumns applied to all but the first and the last.
    for (int i = 0, j = 4 * rounds; i < j; i += 4, j -= 4) {
        for (int k = 0; k < 4; ++k)
            std::swap(roundKeys[i + k], roundKeys[j + k]);
    }
    for (int i = 4; i < 4 * rounds; ++i) {
        const std::uint32_t w = roundKeys[i];
        roundKeys[i] = Td[0][sbox[byteOf(w, 0)]] ^ Td[1][sbox[byteOf(w, 1)]] ^ Td[2][sbox[byteOf(w, 2)]]
                       ^ Td[3][sbox[byteOf(w, 3)]];
    }
    return rounds;
}

void rijndaelEncrypt(const std::uint32_t* roundKeys, int rounds, const unsigned char plaintext[16],
                     unsigned char ciphertext[16])
{
    std::uint32_t s[4];
    for (int c = 0; c < 4; ++c)
        s[c] = load(plaintext + 4 * c) ^ roundKeys[c];
    const std::uint32_t* rk = roundKeys + 4;
    for (int round = 1; round < rounds; ++round, rk += 4) {
        std::uint32_t t[4];
        for (int c = 0; c < 4; ++c) {
            t[c] = Te[0][byteOf(s[c], 0)] ^ Te[1][byteOf(s[(c + 1) % 4], 1)] ^ Te[2][byteOf(s[(c + 2) % 4], 2)]
                   ^ Te[3][byteOf(s[(c + 3) % 4], 3)] ^ rk[c];
        }
        for (int c = 0; c < 4; ++c)
            s[c] = t[c];
    }
    for (int c = 0; c < 4; ++c) {
        const std::uint32_t last = word(sbox[byteOf(s[c], 0)], sbox[byteOf(s[(c + 1) % 4], 1)],
                                        sbox[byteOf(s[(c + 2) % 4], 2)], sbox[byteOf(s[(c + 3) % 4], 3)]);
        store(ciphertext + 4 * c, last ^ rk[c]);
    }
}

void rijndaelDecrypt(const std::uint32_t* roundKeys, int rounds, const unsigned char ciphertext[16],
                     unsigned char plaintext[16])
{
    std::uint32_t s[4];
    for (int c = 0; c < 4; ++c)
        s[c] = load(ciphertext + 4 * c) ^ roundKeys[c];
    const std::uint32_t* rk = roundKeys + 4;
    for (int round = 1; round < rounds; ++round, rk += 4) {
        std::uint32_t t[4];
        for (int c = 0; c < 4; ++c) {
            t[c] = Td[0][byteOf(s[c], 0)] ^ Td[1][byteOf(s[(c + 3) % 4], 1)] ^ Td[2][byteOf(s[(c + 2) % 4], 2)]
                   ^ Td[3][byteOf(s[(c + 1) % 4], 3)] ^ rk[c];
        }
        for (int c = 0; c < 4; ++c)
            s[c] = t[c];
    }
    for (int c = 0; c < 4; ++c) {
        const std::uint32_t last = word(inverseSbox[byteOf(s[c], 0)], inverseSbox[byteOf(s[(c + 3) % 4], 1)],
                                        inverseSbox[byteOf(s[(c + 2) % 4], 2)], inverseSbox[byteOf(s[(c + 1) % 4], 3)]);
        store(plaintext + 4 * c, last ^ rk[c]);
    }
}
