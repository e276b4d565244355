// The environment reverb: the EAX environments map onto OpenAL's EAX reverb
// presets, in the same order.
#define AL_ALEXT_PROTOTYPES
#include "platform/openal/openal_reverb.h"

#include <AL/alext.h>
#include <AL/efx-presets.h>
#include <AL/efx.h>

#include <iterator>

namespace platform::openal {
namespace {

// The environment number is the index into this table, so the order must not change: 0 is generic,
// 8 is cave and 25 is psychotic.
const EFXEAXREVERBPROPERTIES kEnvironments[] = {
    EFX_REVERB_PRESET_GENERIC,       EFX_REVERB_PRESET_PADDEDCELL,    EFX_REVERB_PRESET_ROOM,
    EFX_REVERB_PRESET_BATHROOM,      EFX_REVERB_PRESET_LIVINGROOM,    EFX_REVERB_PRESET_STONEROOM,
    EFX_REVERB_PRESET_AUDITORIUM,    EFX_REVERB_PRESET_CONCERTHALL,   EFX_REVERB_PRESET_CAVE,
    EFX_REVERB_PRESET_ARENA,         EFX_REVERB_PRESET_HANGAR,        EFX_REVERB_PRESET_CARPETEDHALLWAY,
    EFX_REVERB_PRESET_HALLWAY,       EFX_REVERB_PRESET_STONECORRIDOR, EFX_REVERB_PRESET_ALLEY,
    EFX_REVERB_PRESET_FOREST,        EFX_REVERB_PRESET_CITY,          EFX_REVERB_PRESET_MOUNTAINS,
    EFX_REVERB_PRESET_QUARRY,        EFX_REVERB_PRESET_PLAIN,         EFX_REVERB_PRESET_PARKINGLOT,
    EFX_REVERB_PRESET_SEWERPIPE,     EFX_REVERB_PRESET_UNDERWATER,    EFX_REVERB_PRESET_DRUGGED,
    EFX_REVERB_PRESET_DIZZY,         EFX_REVERB_PRESET_PSYCHOTIC};
// Catches a missing or an extra entry, though not two that are swapped.
static_assert(std::size(kEnvironments) == 26);

// The type comes first because it decides which parameters the effect accepts. The pan values are
// vectors of three floats and need the fv call, and the decay limit is an integer flag.
void Load(ALuint effect, const EFXEAXREVERBPROPERTIES& p) {
  alEffecti(effect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
  alEffectf(effect, AL_EAXREVERB_DENSITY, p.flDensity);
  alEffectf(effect, AL_EAXREVERB_DIFFUSION, p.flDiffusion);
  alEffectf(effect, AL_EAXREVERB_GAIN, p.flGain);
  alEffectf(effect, AL_EAXREVERB_GAINHF, p.flGainHF);
  alEffectf(effect, AL_EAXREVERB_GAINLF, p.flGainLF);
  alEffectf(effect, AL_EAXREVERB_DECAY_TIME, p.flDecayTime);
  alEffectf(effect, AL_EAXREVERB_DECAY_HFRATIO, p.flDecayHFRatio);
  alEffectf(effect, AL_EAXREVERB_DECAY_LFRATIO, p.flDecayLFRatio);
  alEffectf(effect, AL_EAXREVERB_REFLECTIONS_GAIN, p.flReflectionsGain);
  alEffectf(effect, AL_EAXREVERB_REFLECTIONS_DELAY, p.flReflectionsDelay);
  alEffectfv(effect, AL_EAXREVERB_REFLECTIONS_PAN, p.flReflectionsPan);
  alEffectf(effect, AL_EAXREVERB_LATE_REVERB_GAIN, p.flLateReverbGain);
  alEffectf(effect, AL_EAXREVERB_LATE_REVERB_DELAY, p.flLateReverbDelay);
  alEffectfv(effect, AL_EAXREVERB_LATE_REVERB_PAN, p.flLateReverbPan);
  alEffectf(effect, AL_EAXREVERB_ECHO_TIME, p.flEchoTime);
  alEffectf(effect, AL_EAXREVERB_ECHO_DEPTH, p.flEchoDepth);
  alEffectf(effect, AL_EAXREVERB_MODULATION_TIME, p.flModulationTime);
  alEffectf(effect, AL_EAXREVERB_MODULATION_DEPTH, p.flModulationDepth);
  alEffectf(effect, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, p.flAirAbsorptionGainHF);
  alEffectf(effect, AL_EAXREVERB_HFREFERENCE, p.flHFReference);
  alEffectf(effect, AL_EAXREVERB_LFREFERENCE, p.flLFReference);
  alEffectf(effect, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, p.flRoomRolloffFactor);
  alEffecti(effect, AL_EAXREVERB_DECAY_HFLIMIT, p.iDecayHFLimit);
}

}  // namespace

bool OpenAlReverb::Create(ALCdevice* device) {
  // An existing slot is kept, so switching the reverb on twice creates nothing new.
  if (slot_ != 0) return true;
  if (!device || !alcIsExtensionPresent(device, "ALC_EXT_EFX")) return false;
  alGetError();
  alGenAuxiliaryEffectSlots(1, &slot_);
  alGenEffects(1, &effect_);
  // One check covers both calls, so either object may be missing here. Destroy tests each name
  // before deleting it and leaves slot_ at 0, which makes exists() false.
  if (alGetError() != AL_NO_ERROR) {
    Destroy();
    return false;
  }
  // environment_ outlives Destroy, so a number chosen while there was no slot is loaded now.
  SetEnvironment(environment_);
  return true;
}

void OpenAlReverb::Destroy() {
  // A slot that a source's send still points at cannot be deleted. SetReverb therefore disconnects
  // the sources first, and CloseSession deletes them first.
  if (slot_) alDeleteAuxiliaryEffectSlots(1, &slot_);
  if (effect_) alDeleteEffects(1, &effect_);
  slot_ = effect_ = 0;
}

void OpenAlReverb::SetEnvironment(int environment) {
  // The number is kept as given, even out of range: after 40, environment() answers 40 while entry
  // 0 is loaded.
  environment_ = environment;
  if (slot_ == 0) return;
  const int index = environment >= 0 && environment < int(std::size(kEnvironments)) ? environment : 0;
  Load(effect_, kEnvironments[index]);
  // The slot takes a copy of the effect's parameters when it is attached, so after each Load the
  // effect has to be attached again to be heard.
  alAuxiliaryEffectSloti(slot_, AL_EFFECTSLOT_EFFECT, ALint(effect_));
}

}  // namespace platform::openal
