#include "int_math.h"

#include <array>
#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;

struct tables {
    std::array<int32_t, 516> sine{};
    std::array<int32_t, 516> tangent{};
    std::array<int32_t, 1025> power{};
    std::array<std::array<int32_t, 48>, 4> offset{};

    tables()
    {
        for (int k = -1; k <= 513; ++k) {
            sine[size_t(k + 1)] = int32_t(std::lround(1073741824.0 * std::sin(2 * pi * 8 * k / 32768)));
            tangent[size_t(k + 1)] = int32_t(std::lround(1073741824.0 * std::tan(pi * 8 * k / 32768)));
        }
        sine[515] = 0;
        tangent[515] = 0;
        for (size_t x = 0; x <= 1024; ++x)
            power[x] = int32_t(std::lround(std::pow(double(x), 4.0 / 3.0) * 4096));
        // The interval bound of a quantised value: the encoder rounds with
        // 0.4054, so the upper end of x lies at x + 0.5946.
        for (size_t f = 0; f < 4; ++f)
            for (size_t x = 0; x < 48; ++x)
                offset[f][x] = int32_t(std::floor(std::pow(x + 0.5946, 4.0 / 3.0) * std::pow(2.0, f / 4.0) * 4096));
    }
};

const tables& table()
{
    static const tables instance;
    return instance;
}

constexpr int64_t multipliers[4] = {0, 1276901417, 1518500250, 1805811301};

int32_t shift_scaled(int32_t value, int32_t e)
{
    const int32_t exponent = (e >> 2) + 12;
    if (e >= -48)
        return int32_t(uint32_t(value) << (uint32_t(exponent) & 31));
    return value >> (uint32_t(-exponent) & 31);
}

int32_t round_q30(int64_t value, int64_t coefficient)
{
    return int32_t((value * coefficient + (int64_t(1) << 29)) >> 30);
}

} // namespace

namespace {

// The interpolation in 64 bits: the 32-bit sums overflow for the larger
// powers, and the results agree wherever they do not.
int64_t cubic64(int64_t a, int64_t b, int64_t c, int64_t d, int position)
{
    switch (position) {
    case 1: return b + ((9 * c - 2 * b - 7 * a + 64) >> 7);
    case 2: return b + ((5 * c - 2 * b - 3 * a + 16) >> 5);
    case 3: return b + ((33 * c - 15 * a - 18 * b + 64) >> 7);
    case 4: return b + ((3 * c - 2 * b - a + 4) >> 3);
    case 5: return c - ((15 * d + 18 * c - 33 * b + 64) >> 7);
    case 6: return c - ((2 * c + 3 * d - 5 * b + 16) >> 5);
    case 7: return c - ((2 * c + 7 * d - 9 * b + 64) >> 7);
    default: return 0;
    }
}

} // namespace

int32_t cubic_interp8(int32_t a, int32_t b, int32_t c, int32_t d, int position)
{
    return int32_t(cubic64(a, b, c, d, position));
}

int32_t sample_interp8(uint32_t n, const int32_t* t)
{
    const uint32_t i = n / 8;
    const int r = int(n % 8);
    if (r == 0)
        return t[i + 1];
    return cubic_interp8(t[i], t[i + 1], t[i + 2], t[i + 3], r);
}

int32_t sine_q30_32k(uint32_t n)
{
    return n > 4104 ? 0 : sample_interp8(n, table().sine.data());
}

int32_t sine_q30_64k(uint32_t n)
{
    return n > 4104 ? 0 : sample_interp8(n, table().tangent.data());
}

int32_t pow43_q12(uint32_t x, uint32_t f)
{
    f &= 3;
    if (x <= 1024) {
        const int32_t base = table().power[x];
        if (f == 0)
            return base;
        return int32_t(((int64_t(base) * multipliers[f] >> 29) + 1) >> 1);
    }
    const uint32_t q = x / 8;
    const int r = int(x % 8);
    if (r == 0)
        return int32_t(uint32_t(pow43_q12(q, f)) * 16u);
    return int32_t(uint32_t(cubic64(16 * int64_t(pow43_q12(q - 1, f)), 16 * int64_t(pow43_q12(q, f)),
                                    16 * int64_t(pow43_q12(q + 1, f)), 16 * int64_t(pow43_q12(q + 2, f)), r)));
}

int32_t pow43_scaled(uint32_t x, int32_t e)
{
    return shift_scaled(pow43_q12(x, uint32_t(e) & 3), e);
}

int32_t pow43_offset_scaled(uint32_t x, int32_t e)
{
    int32_t value;
    if (x <= 47) {
        value = table().offset[uint32_t(e) & 3][x];
    } else {
        const int32_t c = pow43_q12(x, uint32_t(e) & 3);
        const int32_t b = pow43_q12(x + 1, uint32_t(e) & 3);
        value = int32_t(b + (((int64_t(c) - b) * 13) >> 5));
    }
    return shift_scaled(value, e);
}

void ms_lifting_forward(int32_t& x, int32_t& y)
{
    x += round_q30(y, lifting_minus_tan_pi_8);
    y += round_q30(x, lifting_sin_pi_4);
    x += round_q30(y, lifting_minus_tan_pi_8);
}

void ms_lifting_inverse(int32_t& x, int32_t& y)
{
    x -= round_q30(y, lifting_minus_tan_pi_8);
    y -= round_q30(x, lifting_sin_pi_4);
    x -= round_q30(y, lifting_minus_tan_pi_8);
}
