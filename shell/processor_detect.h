// Processor identification: the feature bits from which the renderer picks
// its code paths (SSE, 3DNow!, CMOV).
#pragma once

#include <cstdint>

extern uint32_t ProcessorFeatures;

constexpr uint32_t kCpuFeatureTsc = 0x10;
constexpr uint32_t kCpuFeatureCmov = 0x8000;
constexpr uint32_t kCpuFeatureSseAlias = 0x400000;  // set with SSE
constexpr uint32_t kCpuFeatureSse = 0x2000000;
constexpr uint32_t kCpuFeatureSse2 = 0x4000000;
constexpr uint32_t kCpuFeature3DNow = 0x80000000u;

bool HasCpuid();
// 0 "GenuineIntel", 1 "CyrixInstead", 2 "AuthenticAMD", -1 any other.
int GetCpuVendor();
uint32_t GetCpuSignature();
uint32_t DetectCpuFeatures();
// Fills ProcessorFeatures from the platform's processor (run once at start;
// tests run it again after changing the fake processor).
void DetectProcessor();
