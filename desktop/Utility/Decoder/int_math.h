#pragma once
// Fixed-point sines, half-angle tangents and the AAC x^(4/3) power of the
// lossless decoder: table lookups joined by one 8-step cubic interpolation,
// so that every result is an exact integer.
#include <cstdint>

int32_t cubic_interp8(int32_t a, int32_t b, int32_t c, int32_t d, int position);
int32_t sample_interp8(uint32_t n, const int32_t* table);
// 2^30 · sin(2π n / 32768), n = 0 … 4104.
int32_t sine_q30_32k(uint32_t n);
// 2^30 · tan(π n / 32768), n = 0 … 4104 (the half-angle tangent of the sine above).
int32_t sine_q30_64k(uint32_t n);
// x^(4/3) · 2^(f/4) · 4096 for f = 0 … 3.
int32_t pow43_q12(uint32_t x, uint32_t f);
int32_t pow43_scaled(uint32_t x, int32_t e);
int32_t pow43_offset_scaled(uint32_t x, int32_t e);

inline int32_t int_sine(uint32_t n) { return sine_q30_32k(n); }
inline int32_t int_half_tangent(uint32_t n) { return sine_q30_64k(n); }
inline int32_t int_dequant(uint32_t x, int32_t e) { return pow43_scaled(x, e); }
inline int32_t int_dequant_bound(uint32_t x, int32_t e) { return pow43_offset_scaled(x, e); }

// The lossless decoder's M/S rotation by π/4 in three lifting steps, and its
// exact inverse.
constexpr int64_t lifting_minus_tan_pi_8 = -444758426;
constexpr int64_t lifting_sin_pi_4 = 759250125;
void ms_lifting_forward(int32_t& x, int32_t& y);
void ms_lifting_inverse(int32_t& x, int32_t& y);
