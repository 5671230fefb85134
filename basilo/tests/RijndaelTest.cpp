// The block cipher against the example vectors of FIPS-197 appendix C, and
// the two engines of the bulk path against each other.
#include "AES256ECBCipher.h"
#include "rijndael.h"

#include "TestTools.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

const unsigned char* bytes(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

} // namespace

TEST(basiloRijndael, fips197AppendixCVectors)
{
    struct Case
    {
        int keyBits;
        int rounds;
        const char* key;
        const char* ciphertext;
    };
    const Case cases[] = {
        {128, 10, "000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {192, 12, "000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {256, 14, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "8ea2b7ca516745bfeafc49904b496089"},
    };
    const QByteArray plaintext = hex("00112233445566778899aabbccddeeff");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyBits);
        const QByteArray key = hex(c.key);
        std::vector<std::uint32_t> roundKeys(size_t(rijndaelRoundKeyLength(c.keyBits)));
        unsigned char out[16];

        ASSERT_EQ(rijndaelSetupEncrypt(roundKeys.data(), bytes(key), c.keyBits), c.rounds);
        rijndaelEncrypt(roundKeys.data(), c.rounds, bytes(plaintext), out);
        EXPECT_EQ(QByteArray(reinterpret_cast<char*>(out), 16).toHex(), QByteArray(c.ciphertext));

        const QByteArray ciphertext = hex(c.ciphertext);
        ASSERT_EQ(rijndaelSetupDecrypt(roundKeys.data(), bytes(key), c.keyBits), c.rounds);
        rijndaelDecrypt(roundKeys.data(), c.rounds, bytes(ciphertext), out);
        EXPECT_EQ(QByteArray(reinterpret_cast<char*>(out), 16), plaintext);
    }
    EXPECT_EQ(rijndaelRoundKeyLength(256), 60);
}

TEST(basiloRijndael, otherKeySizesGiveNoRounds)
{
    std::uint32_t roundKeys[60] = {};
    const unsigned char key[32] = {};
    for (int keyBits : {0, 64, 160, 255, 512}) {
        EXPECT_EQ(rijndaelSetupEncrypt(roundKeys, key, keyBits), 0) << keyBits;
        EXPECT_EQ(rijndaelSetupDecrypt(roundKeys, key, keyBits), 0) << keyBits;
    }
}

TEST(basiloRijndael, bulkEnginesGiveIdenticalBytes)
{
    const QByteArray plain = patternBytes(4096, 7);
    const QString passphrase = QStringLiteral("engine check");
    QByteArray results[2][2];
    const AES256ECBCipher::Engine engines[] = {AES256ECBCipher::Engine::OpenSSL, AES256ECBCipher::Engine::Rijndael};
    for (int e = 0; e < 2; ++e) {
        QByteArray data = plain;
        AES256ECBCipher(passphrase, AES256ECBCipher::Direction::Encrypt, engines[e])
            .process(reinterpret_cast<unsigned char*>(data.data()), data.size());
        results[e][0] = data;
        AES256ECBCipher(passphrase, AES256ECBCipher::Direction::Decrypt, engines[e])
            .process(reinterpret_cast<unsigned char*>(data.data()), data.size());
        results[e][1] = data;
    }
    EXPECT_NE(results[0][0], plain);
    EXPECT_EQ(results[0][0], results[1][0]);
    EXPECT_EQ(results[0][1], plain);
    EXPECT_EQ(results[1][1], plain);
}
