#pragma once
// glibc's heap controls, as no-ops where the C library has none (the browser's): its heap
// gives nothing back to the system anyway.
#include <malloc.h>

#include <cstddef>

#if !defined(__GLIBC__)
#ifndef M_TRIM_THRESHOLD
#define M_TRIM_THRESHOLD (-1)
#endif
#ifndef M_MMAP_THRESHOLD
#define M_MMAP_THRESHOLD (-3)
#endif
inline int mallopt(int, int) { return 0; }
inline int malloc_trim(size_t) { return 0; }
#endif
