// The material of an effect texture, found when an effect starts (a
// definition keeps only texture names): the texture of the kind's texture
// directory in the "Objects" archive, with the definition's blend word.
#pragma once

#include <cstdint>
#include <string>

struct Material;

// Material flags every effect material carries besides its blend word.
inline constexpr uint32_t kEffectMaterialFlags = 0x2010;
// The flags of beam materials (lasers, lightning) instead.
inline constexpr uint32_t kBeamMaterialFlags = 0x2008;

// The texture directory of an effect without a manager: none. Effects pass
// `manager ? manager->mapDir : kNoMapDir`, which copies no string (a
// temporary std::string there would copy a long directory name on every
// start, a heap allocation during play).
inline const std::string kNoMapDir;

// The shared material of the texture `textureName` of the directory
// `mapDir`, flags blend | `flags`; null without the texture manager or the
// material cache. No reference is added: a holder that will release it
// takes its own (MaterialCache::AddRef).
Material* GetEffectMaterial(const std::string& mapDir, const std::string& textureName, uint32_t blend,
                            uint32_t flags = kEffectMaterialFlags);

// Makes `held` hold `material` (a cache reference taken on it, the one on
// the previous material given back); null gives the held one back.
void HoldEffectMaterial(Material*& held, Material* material);
