/*
 * Gives the integer and floating types short names that state their width in bits.
 */
#pragma once
// Fixed-width names used throughout the program.
#include <cstddef>
#include <cstdint>

typedef uint8_t u8;
typedef uint16_t u16;
typedef uint32_t u32;
typedef uint64_t u64;
typedef int8_t s8;
typedef int16_t s16;
typedef int32_t s32;
typedef int64_t s64;
typedef float f32;
typedef double f64;

// Unlike the exact-width integers, float and double have no size fixed by C++, so other sizes stop
// the build.
static_assert(sizeof(f32) == 4 && sizeof(f64) == 8, "IEEE single and double expected");
