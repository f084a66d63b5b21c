#pragma once

// Device atomics: read-modify-write of one word, atomic with respect to every other atomic on it, from any
// block. Each returns the value before the operation. Relaxed ordering, as on the device.

inline int atomicAdd(int* address, int value) {
    return __atomic_fetch_add(address, value, __ATOMIC_RELAXED);
}

inline unsigned int atomicAdd(unsigned int* address, unsigned int value) {
    return __atomic_fetch_add(address, value, __ATOMIC_RELAXED);
}

inline unsigned long long int atomicAdd(unsigned long long int* address, unsigned long long int value) {
    return __atomic_fetch_add(address, value, __ATOMIC_RELAXED);
}
