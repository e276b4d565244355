// The presentation, effect and level-flow instructions: sounds in 2D, in 3D
// and at level objects, texts and speech, fades, the HUD switch, the sniper
// scope's release, effects, movies, model preloads and weapon reloads; with
// the operations the animation events share with the scripts (see
// presentation_commands.h).
#include "script/presentation_commands.h"

#include "characters/perso.h"
#include "characters/perso_record.h"
#include "fx/action_point_effects.h"
#include "fx/eclair_effects.h"
#include "fx/fx_managers.h"
#include "fx/gyro_effects.h"
#include "fx/fx_replay_list.h"
#include "fx/halo_lights.h"
#include "fx/pass_codes.h"
#include "fx/laser_effects.h"
#include "fx/mesh_surface_effects.h"
#include "hud/fade_interface.h"
#include "hud/hud_services.h"
#include "hud/text_manager.h"
#include "media/game/movie_task.h"
#include "media/game/sound_manager.h"
#include "platform/sound_mixer.h"
#include "resources/gen_file.h"
#include "resources/level/level_tables.h"
#include "resources/level/object_queries.h"
#include "resources/level/perso_library.h"
#include "math/frame.h"
#include "script/entity_positions.h"
#include "script/script_commands.h"
#include "script/script_lists.h"
#include "script/script_services.h"
#include "script/script_vm.h"
#include "weapons/hero_weapons.h"

#include <bit>
#include <cctype>
#include <string>

// Turns decoded script instructions into calls on the sound, text, fade, effect, movie and model
// services. RunPresentationCommand picks the case by opcode and resolves list positions to names,
// and the helpers find the objects, nodes and generators behind them. A helper generally gives up
// quietly when a piece is missing, so a script keeps running without that effect. Effects that
// start are also reported to FxReplayListInstance when it exists, by name and with the address of
// the instance's id field. The public functions take rows and names instead of list positions, so
// animation events can call them too.
void (*RequestHeroWeapon)(int weapon) = nullptr;

namespace {

constexpr int kObjectEntity = 3;
constexpr int kMovieResumeGame = 0;
constexpr float kKeyedCone = 360.0f;

// The pointer belongs to the list's own string, so it must not be kept beyond the life of that
// entry. A position without an entry gives null, which callers have to test or pass on knowingly.
const char* ListName(ScriptListId list, uint32_t position) {
  const std::string* name = ScriptListEntry(list, position);
  return name ? name->c_str() : nullptr;
}

void StartFade(int direction, float seconds) {
  if (!InterfaceRegistryInstance) return;
  // The cast gives null both when nothing is registered under the name and when the entry is of
  // another type, so one test covers both.
  if (auto* fade = dynamic_cast<FadeInterface*>(InterfaceRegistryInstance->Find("FadeInterface")))
    fade->StartFade(direction, seconds);
}

// Opcodes 206 and 207: a sound at a level object, keyed to it (it follows
// the object) or played once where the object stands.
void PlayObjectSound(bool keyed, int volume, uint32_t sample, uint32_t objectPosition, int loops) {
  const char* name = ListName(kSampleList, sample);
  const std::string* objectName = ScriptListEntry(kObjectList, objectPosition);
  if (!name || !objectName) return;
  const int object = FindObjectIndexByName(*objectName);
  Vec3 position, direction;
  // The object index is not tested on its own; an object whose position cannot be had ends the
  // call here. The direction is filled because the query asks for it, but neither kind of sound
  // uses it.
  if (!GetEntityPosAndDir(kObjectEntity, object, &position, &direction)) return;
  if (!keyed) {
    GameSoundManager.PlaySound3D(name, volume, position, loops);
    return;
  }
  platform::DistanceMapping mapping;
  mapping.minDistance = 1.0f;
  mapping.maxDistance = 1000.0f;
  mapping.scale = 1.0f;
  // The entity kind and the object index form the key that ties the sound to the object. The
  // position is only where it starts.
  GameSoundManager.PlaySound3DKeyed(name, volume, position, loops, kObjectEntity, object, kKeyedCone, 0.0f,
                                    mapping);
  UpdateAttachedSounds();
}

// Opcode 215: every live emitter that follows the object's model stops.
void StopObjectEffects(uint32_t objectPosition) {
  const std::string* name = ScriptListEntry(kObjectList, objectPosition);
  MeshNode* node = name && GenManagerList ? FindObjectByName(*name) : nullptr;
  // Emitters are matched by the mesh pointer, so an object without a mesh has nothing to look for.
  if (!node || !node->mesh) return;
  GenManagerList->SetModelEmittersLife(node->mesh, 0.0f);
}

// Opcodes 216 and 244: the first emitter of that name stops.
void StopNamedEffect(uint32_t sfxPosition) {
  const char* name = ListName(kSfxScriptList, sfxPosition);
  if (!name || !GenManagerList) return;
  // The emitter is ended through its life and not deleted here. Only the one that FindEmitter
  // returns is touched, so a second emitter of the same name needs another call.
  if (FXEmitter* e = GenManagerList->FindEmitter(name)) e->SetLife(0.0f);
}

// Opcode 252: "DATAS/GENs/<entry>.GEN" names the model by DIRECTORY and
// NAME; the model is loaded now, under its upper-cased name.
void PreloadModel(uint32_t genPosition) {
  const std::string* entry = ScriptListEntry(kGenList, genPosition);
  if (!entry || !PersoLibraryInstance) return;
  std::string path = "DATAS/GENs/" + *entry + ".GEN";
  GenFile gen;
  if (!gen.Open(path)) return;
  // No separator is put between the two values, so DIRECTORY has to end with its own: "Chars/" and
  // "guard" give "CHARS/GUARD.DB" after the next step.
  std::string model = std::string(gen.GetString("DIRECTORY", "")) + gen.GetString("NAME", "") + ".DB";
  // The cast to unsigned char is required: toupper is undefined for negative values, which a plain
  // char above 127 can be.
  for (char& c : model) c = char(std::toupper(static_cast<unsigned char>(c)));
  PersoLibraryInstance->AddModel(model);
}

// The frame of a level action point, by its list entry; null when none.
Frame* ActionPointFrame(uint32_t position) {
  const std::string* name = ScriptListEntry(kActionPointList, position);
  // The search starts at LevelRenderObject, so only nodes of the level are found, not those of
  // characters. The frame returned is part of the node and lives no longer than it does.
  MeshNode* node = name ? FindObjectFrameByName(LevelRenderObject, *name) : nullptr;
  return node ? &node->frame : nullptr;
}

// Gives null when the registry is absent, the name is unknown or the list has another type, so
// callers need a single test before use.
template <typename T>
T* FindEffectList(const char* name) {
  return FXListRegistryInstance ? dynamic_cast<T*>(FXListRegistryInstance->FindList(name)) : nullptr;
}

// The counterpart of FindEffectList for the managers held by GenManagerList, with the same single
// null result for every failure.
template <typename T>
T* FindEffectManager(const char* name) {
  return GenManagerList ? dynamic_cast<T*>(GenManagerList->FindManager(name)) : nullptr;
}

// Opcode 226: a halo on a level action point, removed with the point's
// halos (242).
void StartHaloLightFX(uint32_t objectPosition, uint32_t pointPosition, uint32_t effectPosition) {
  if (!EffectListsReady("StartHaloLightFX")) return;
  const std::string* object = ScriptListEntry(kObjectList, objectPosition);
  const char* effect = ListName(kSfxNameList, effectPosition);
  Frame* point = ActionPointFrame(pointPosition);
  auto* halos = FindEffectList<HaloLightFXList>(HaloLightFXList::kName);
  auto* manager = FindEffectManager<HaloGenManager>(HaloGenManager::kName);
  // Everything is checked before the halo is created, so a failure leaves no halo that belongs to
  // no list. The object only has to exist and be named in the record; the halo itself hangs on the
  // action point.
  if (!object || !FindObjectByName(*object) || !effect || !point || !halos || !manager) return;
  HaloInstance* halo = manager->CreateHaloByName(effect);
  if (!halo) return;
  GetWorldPosition(&halo->position, point);
  halo->AttachToFrame(point);
  halo->ownerFrame = point;
  // The pass code and the point's frame must stay the same as in RemovePointHalos, which asks for
  // halos by exactly this pair.
  halos->AddHalo(halo, kMainPassCode);
  if (FxReplayListInstance)
    FxReplayListInstance->AddHaloLight(object->c_str(), ListName(kActionPointList, pointPosition), effect,
                                       &halo->replayId);
}

// Opcode 242: the halos of a level action point go.
void RemovePointHalos(uint32_t pointPosition) {
  Frame* point = ActionPointFrame(pointPosition);
  if (auto* halos = FindEffectList<HaloLightFXList>(HaloLightFXList::kName); point && halos)
    halos->RemoveFrameHalos(kMainPassCode, point);
}

// Opcode 228: a bolt through three level action points.
void StartEclairsFX(uint32_t scriptPosition, uint32_t effectPosition, uint32_t a, uint32_t b, uint32_t c) {
  if (!EffectListsReady("StartEclairsFX")) return;
  const char* effect = ListName(kSfxNameList, effectPosition);
  auto* manager = FindEffectManager<EclairsGenManager>(EclairGenerator::kManagerName);
  // FindGenerator's result is cast without a check, which relies on this manager holding only
  // EclairGenerator objects. The manager's own type was checked by FindEffectManager.
  auto* generator = effect && manager ? static_cast<EclairGenerator*>(manager->FindGenerator(effect)) : nullptr;
  Frame* pa = ActionPointFrame(a);
  Frame* pb = ActionPointFrame(b);
  Frame* pc = ActionPointFrame(c);
  // All three points are needed; one unknown action point means no bolt at all.
  if (!generator || !pa || !pb || !pc) return;
  EclairInstance* bolt = generator->CreateEclair(kMainPassCode, pa, pb, pc, false);
  if (bolt && FxReplayListInstance)
    FxReplayListInstance->AddEclair(ListName(kSfxScriptList, scriptPosition), effect, ListName(kActionPointList, a),
                                    ListName(kActionPointList, b), ListName(kActionPointList, c), &bolt->replayId);
}

// Opcode 234: a laser from one node of the current character to another,
// kept as its laserFx and bound to its model. A dead character gets none
// (its script may run on while the body lies or crumbles): its model has
// given up its effects already, and nothing would take the laser and its
// record away again before the level ends.
void StartLaserFX(int row, uint32_t nodeA, uint32_t nodeB, uint32_t effectPosition) {
  if (!EffectListsReady("StartLaserFX") || !ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  if (!IsPersoAlive(&p)) return;
  const std::string* a = ScriptListEntry(kCharActionPointList, nodeA);
  const std::string* b = ScriptListEntry(kCharActionPointList, nodeB);
  const char* effect = ListName(kSfxNameList, effectPosition);
  auto* manager = FindEffectManager<LaserGenManager>(LaserGenManager::kName);
  MeshNode* from = a ? FindNodeFrameByName(p.model, *a) : nullptr;
  MeshNode* to = b ? FindNodeFrameByName(p.model, *b) : nullptr;
  // Both nodes are looked up in the character's own model, so the same effect fails on a model
  // that lacks one of the names.
  if (!effect || !manager || !from || !to) return;
  auto* generator = static_cast<LaserGenerator*>(manager->GetOrCreate(effect));
  Vec3 start, end;
  // The ends are measured in world space at the moment of the start, while the first node's frame
  // is handed over beside them.
  GetWorldPosition(&start, &from->frame);
  GetWorldPosition(&end, &to->frame);
  LaserInstance* laser = generator->CreateLaser(&from->frame, start, end, kMainPassCode);
  if (!laser) return;
  laser->ownerModel = p.model.nodes.empty() ? nullptr : PersoSkinMesh(p);
  p.laserFx = laser;
  // The link runs both ways: the record points to the laser and the laser holds the address of
  // that very field. Whoever changes one side has to keep the other in step, as the address refers
  // into PersoTable.
  laser->holder = &p.laserFx;
  if (FxReplayListInstance) FxReplayListInstance->AddLaser(row, a->c_str(), b->c_str(), effect, &laser->replayId);
}

}  // namespace

void PersoSay(int text, int appearMask, int spare, int row, int voiceArgument, int speechId) {
  if (!ValidPersoRow(row)) return;
  // A result of 0 means no line played, and the record then keeps its earlier speech state.
  // Marking the character as speaking before this test would leave it speaking without a voice.
  if (TextManagerInstance.ShowSpeech(text, uint32_t(appearMask), uint32_t(spare), row, voiceArgument) == 0) return;
  PersoTable[row].speechActive = 1;
  PersoTable[row].speechId = speechId;
}

void StartFadeIn(float seconds) { StartFade(kFadeToBlack, seconds); }
void StartFadeOut(float seconds) { StartFade(kFadeToClear, seconds); }

void StartActionPointFXOnPerso(int row, const char* script, const char* nodeA, const char* nodeB, const char* effect,
                               float x, float y, float z) {
  if (!EffectListsReady("StartActionPointFXOnPerso") || !GenManagerList || !effect) return;
  if (!ValidPersoRow(row) || !nodeA) return;
  auto* manager =
      static_cast<ActionPointFXGenManager*>(GenManagerList->FindManager(ActionPointFXGenerator::kManagerName));
  auto* generator = manager ? static_cast<ActionPointFXGenerator*>(manager->FindGenerator(effect)) : nullptr;
  Perso& p = PersoTable[row];
  MeshNode* a = FindNodeFrameByName(p.model, nodeA);
  if (!generator || !a) return;
  // The second node is optional: with no name, or one the model lacks, the emitter still starts,
  // only without a target frame.
  MeshNode* b = nodeB && *nodeB ? FindNodeFrameByName(p.model, nodeB) : nullptr;
  // StartEmitter takes the fade time before the rate factor, so z goes ahead of y: values 1, 2, 3
  // arrive as 1, 3, 2. The replay record below takes them in plain x, y, z order.
  ActionPointFXEmitter* e = generator->StartEmitter(script, p.zoneCode, PersoSkinMesh(p), &a->frame, &a->frame, x, z,
                                                    y, b ? &b->frame : nullptr, p.instanceName, &p.model);
  if (e && FxReplayListInstance)
    FxReplayListInstance->AddActionPointOnCharacter(row, script, nodeA, nodeB ? nodeB : "", effect, x, y, z,
                                                    &e->recordId);
}

namespace {

MeshFXGenerator* MeshFXByName(const char* effect) {
  auto* manager = FindEffectManager<MeshFXGenManager>(MeshFXGenerator::kManagerName);
  // GetOrCreate makes a missing generator, unlike the FindGenerator calls for bolts and action
  // points, where an unknown effect simply does not start.
  return manager && effect ? static_cast<MeshFXGenerator*>(manager->GetOrCreate(effect)) : nullptr;
}

// The record keeps the offsets' float bits.
int32_t OffsetWord(float v) { return std::bit_cast<int32_t>(v); }

const Vec3 kMeshFXScriptDirection{0.0f, -1.0f, 0.0f};

}  // namespace

// The pass code comes from the name: "AB_LAMP" runs in pass "AB". The test on the first letter
// keeps an empty name from being read past its end. The offsets x, y and z are not given to the
// emitter; they go only into the replay record, as raw float bits.
void StartMeshFXOnObject(const char* object, const char* script, const char* effect, float x, float y, float z) {
  if (!EffectListsReady("StartMeshFXOnObject") || !object || !effect) return;
  MeshNode* node = FindObjectByName(object);
  MeshFXGenerator* generator = MeshFXByName(effect);
  if (!node || !node->mesh || !generator) return;
  // The object runs in the pass of its zone (the first two letters of its
  // name), as the other object effects do.
  const char code[3] = {object[0], object[0] ? object[1] : '\0', '\0'};
  MeshFXEmitter* e = generator->CreateEmitter(code, script ? script : "", node->mesh, &node->frame,
                                              kMeshFXScriptDirection, 0.0f, 0.0f, 1.0f);
  if (e && FxReplayListInstance)
    FxReplayListInstance->AddMeshFXOnObject(object, script, effect, OffsetWord(x), OffsetWord(y), OffsetWord(z),
                                            &e->replayId);
}

void StartMeshFXOnPerso(int row, const char* script, const char* effect, float x, float y, float z) {
  if (!EffectListsReady("StartMeshFXOnPerso") || !ValidPersoRow(row) || !effect) return;
  Perso& p = PersoTable[row];
  // The row being valid is not enough, since a table row can hold a character that is not present.
  if (!IsPersoPresent(&p)) return;
  MeshFXGenerator* generator = MeshFXByName(effect);
  CompiledMesh* skin = PersoSkinMesh(p);
  if (!generator || !skin) return;
  // This emitter is bound to the whole model and carries no pass code, whereas the one on an
  // object gets a node frame and its zone's pass.
  MeshFXAnyPassEmitter* e = generator->CreateAnyPassEmitter(script ? script : "", skin, &p.model,
                                                            kMeshFXScriptDirection, 0.0f, 0.0f, 1.0f);
  if (e && FxReplayListInstance)
    FxReplayListInstance->AddMeshFXOnCharacter(row, script, effect, OffsetWord(x), OffsetWord(y), OffsetWord(z),
                                               &e->replayId);
}

void RemovePersoLaser(int row) {
  if (!ValidPersoRow(row)) return;
  Perso& p = PersoTable[row];
  if (!p.laserFx) return;
  if (FXListRegistryInstance)
    if (auto* lasers = dynamic_cast<LasersFXList*>(FXListRegistryInstance->FindList("Lasers FX")))
      lasers->RemoveLaser(p.laserFx);
  // Cleared even when no list was found, so the record never keeps a pointer after this call, and
  // a second call returns early.
  p.laserFx = nullptr;
}

// The index into v follows the operand order of the opcode's layout, and the member read (i, f or
// word) has to suit the operand's kind. A change to a layout in the opcode table must be matched
// here. Opcodes without a case do nothing.
void RunPresentationCommand(uint32_t opcode, const ScriptOperands& ops) {
  const ScriptOperandValue* v = ops.v;
  switch (opcode) {
    case 80:
      if (const char* name = ListName(kSampleList, v[1].word)) GameSoundManager.PlaySound2D(name, v[0].i, v[2].i);
      break;
    case 117:
      // The sample's position comes second, after the volume; operands 2 to 4 are the world
      // position and 5 the loop count.
      if (const char* name = ListName(kSampleList, v[1].word))
        GameSoundManager.PlaySound3D(name, v[0].i, Vec3{v[2].f, v[3].f, v[4].f}, v[5].i);
      break;
    case 118:
      if (const char* name = ListName(kSampleList, v[0].word)) GameSoundManager.StopSoundByName(name);
      break;
    case 119: GameSoundManager.StopChannelsKeepMusic(int(v[0].word)); break;
    case 122: GameSoundManager.PauseMusicChannel(); break;
    case 123: GameSoundManager.ResumeMusicChannel(); break;
    case 145: GameSoundManager.SetReverbEnvironment(int(v[0].word)); break;
    case 150: TextManagerInstance.ShowText(v[0].i); break;
    case 151: TextManagerInstance.ShowTextAt(v[0].i, uint32_t(v[1].word), uint32_t(v[2].word)); break;
    case 205: PlayMovieByKind(v[0].i, kMovieResumeGame); break;
    case 206: PlayObjectSound(true, v[0].i, v[1].word, v[2].word, v[3].i); break;
    case 207: PlayObjectSound(false, v[0].i, v[1].word, v[2].word, v[3].i); break;
    case 214:
      // a = -1 is the mesh effect on the object (its kind starts it).
      if (v[6].word != 0xFFFFFFFFu) {
        const std::string* pointB = v[6].i >= 0 ? ScriptListEntry(kActionPointList, v[6].i) : nullptr;
        const std::string* pointA = ScriptListEntry(kActionPointList, v[6].word);
        StartActionPointFXOnObject(ListName(kObjectList, v[1].word), ListName(kSfxScriptList, v[0].word),
                                   ListName(kSfxNameList, v[5].word), v[2].f, v[3].f, v[4].f,
                                   pointA ? pointA->c_str() : nullptr, pointB ? pointB->c_str() : "");
      } else {
        StartMeshFXOnObject(ListName(kObjectList, v[1].word), ListName(kSfxScriptList, v[0].word),
                            ListName(kSfxNameList, v[5].word), v[2].f, v[3].f, v[4].f);
      }
      break;
    case 215: StopObjectEffects(v[0].word); break;
    case 216:
    case 244: StopNamedEffect(v[0].word); break;
    case 230: DeleteSniperControl(); break;
    case 231:
      // The list entry is the last operand, after two vectors of three floats each. Without the
      // entry the sniper mode does not start.
      if (const std::string* gen = ScriptListEntry(kGenList, v[6].word))
        StartSniperMode(*gen, Vec3{v[0].f, v[1].f, v[2].f}, Vec3{v[3].f, v[4].f, v[5].f});
      break;
    case 232: StopSniperMode(); break;
    case 245: ReloadAllWeapons(); break;
    // The operand is in hundredths of a second, so 250 gives a fade of 2.5 seconds.
    case 250: StartFadeIn(v[0].f * 0.01f); break;
    case 251: StartFadeOut(v[0].f * 0.01f); break;
    case 252: PreloadModel(v[0].word); break;
    case 253:
      if (PersoLibraryInstance) PersoLibraryInstance->Purge();
      break;
    case 254:
      // Only an empty-handed hero (weapon -1) is asked to draw, so a weapon already in hand is not
      // replaced. The pointer is tested because it stays null until the game sets it.
      if (HeroPerso && HeroPerso->currentWeapon == -1 && RequestHeroWeapon) RequestHeroWeapon(HeroPerso->defaultWeapon);
      break;
    case 243: {
      const std::string* character = ScriptListEntry(kCharacterList, v[0].word);
      const std::string* nodeA = ScriptListEntry(kCharActionPointList, v[2].word);
      const std::string* nodeB = ScriptListEntry(kCharActionPointList, v[3].word);
      // The character and the first node are required, while a missing second node becomes an
      // empty name, which the callee treats as no target. The row found by name is checked there
      // as well.
      if (character && nodeA)
        StartActionPointFXOnPerso(FindPersoRowByName(*character), ListName(kSfxScriptList, v[1].word),
                                  nodeA->c_str(), nodeB ? nodeB->c_str() : "", ListName(kSfxNameList, v[4].word),
                                  v[5].f, v[6].f, v[7].f);
      break;
    }
    case 241:
      if (const std::string* character = ScriptListEntry(kCharacterList, v[0].word))
        StartMeshFXOnPerso(FindPersoRowByName(*character), ListName(kSfxScriptList, v[1].word),
                           ListName(kSfxNameList, v[2].word), v[3].f, v[4].f, v[5].f);
      break;
    case 255: EnableHudInterfaces(int(v[0].word)); break;
    case 226: StartHaloLightFX(v[0].word, v[1].word, v[2].word); break;
    case 228: StartEclairsFX(v[0].word, v[1].word, v[2].word, v[3].word, v[4].word); break;
    // The operands name no character, so the row comes from the script machine, which falls back
    // to the hero.
    case 234: StartLaserFX(ScriptPersoRowOrHero(), v[0].word, v[1].word, v[2].word); break;
    case 242: RemovePointHalos(v[0].word); break;
    case 227:
      // A position without an entry arrives as a null name, since nothing is filtered before the
      // call.
      StartGyroFX(ListName(kObjectList, v[0].word), ListName(kSfxScriptList, v[1].word),
                  ListName(kSfxNameList, v[2].word), ListName(kActionPointList, v[3].word),
                  ListName(kActionPointList, v[4].word), ListName(kActionPointList, v[5].word));
      break;
    default: break;
  }
}
