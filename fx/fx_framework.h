// The bases every effect kind builds on: the kind manager (the registry of
// a kind's named definitions, found by its class name in GenManagerList),
// the continuous emitter attached to a model or frame (kept in
// GenManagerList), and the list of a kind's live instances (found by its
// name in the FXListRegistry).
#pragma once

#include "fx/fx_generator.h"

#include <cstdint>
#include <string>
#include <string_view>

class CompiledMesh;
class Frame;
class FXEmitter;
class FxPolygonStore;

class FXGenManager {
 public:
  // `className` is the manager's class name, its lookup key.
  explicit FXGenManager(std::string className) : name(std::move(className)) {}
  // Deletes every generator.
  virtual ~FXGenManager();
  FXGenManager(const FXGenManager&) = delete;
  FXGenManager& operator=(const FXGenManager&) = delete;

  virtual FXGenManager* GetObject() { return this; }
  // Takes back an emitter this manager owns: the base deletes it; kinds
  // that pool their emitters keep it for reuse.
  virtual void DeleteItem(FXEmitter* item);
  // Pushes the generator at the head and counts it.
  virtual FXGenerator* AddItem(FXGenerator* generator);

  // The generator of exactly that name; null when none.
  FXGenerator* FindGenerator(std::string_view generatorName) const;
  // That generator, made with the kind's defaults and added when absent.
  FXGenerator* GetOrCreate(const std::string& generatorName);

  std::string name;
  int32_t count = 0;
  FXGenerator* head = nullptr;  // newest first
  FXGenManager* next = nullptr;

 protected:
  // A generator of the kind with its constructor defaults.
  virtual FXGenerator* CreateGenerator(const std::string& generatorName) = 0;
  // Told when GetOrCreate finds a name that exists already (the kinds that
  // warn about it override this).
  virtual void NoteRedundantName(const std::string&) {}
};

// FXEmitter::flags: the emitter lives until told otherwise.
inline constexpr uint32_t kEmitterInfiniteLife = 0x1;

class FXEmitter {
 public:
  FXEmitter() = default;
  virtual ~FXEmitter() = default;
  FXEmitter(const FXEmitter&) = delete;
  FXEmitter& operator=(const FXEmitter&) = delete;

  virtual FXEmitter* GetObject() = 0;
  // The name scripts stop it by; the base has none.
  virtual const char* GetName() const { return ""; }
  virtual CompiledMesh* GetAttachedModel() { return nullptr; }
  virtual Frame* GetAttachedNode() { return nullptr; }
  // The emitter ends when `seconds` have passed.
  virtual void SetLife(float seconds) {
    flags &= ~kEmitterInfiniteLife;
    life = seconds;
  }
  // One step for the pass; see BeginUpdate.
  virtual void Update(int32_t frameNumber, float dt, const char* pass) = 0;
  // What the emitter follows is about to go (a removed character's mesh or
  // one of its node frames): it ends at once, and neither it nor what it
  // started and keeps points into them any more. Its next step emits
  // nothing. The base only ends it; the kinds that keep frames override.
  virtual void LetGoOfModel() {
    flags &= ~kEmitterInfiniteLife;
    life = 0.0f;
  }

  // The test every Update starts with: false when the emitter does not run
  // in the pass, or has run in this frame already; else the frame is noted.
  // The pass is tested first, so a pass the emitter skips does not use up
  // its frame.
  bool BeginUpdate(int32_t frameNumber, const char* pass);
  // The emitter stays in GenManagerList after its step.
  bool Alive() const { return (flags & kEmitterInfiniteLife) != 0 || life > 0.0f; }

  uint32_t flags = 0;
  char passCode[3] = {'X', 'X', 0};
  float life = 0.0f;
  int32_t lastFrame = -1;
  FXGenManager* owner = nullptr;  // the manager that pools it, or none
  FXEmitter* next = nullptr;
  // Given by GenManagerList each time the emitter joins it, so that whoever
  // keeps a pooled emitter can tell it from a later reuse of the record.
  uint32_t serial = 0;
};

// A kind's list of live instances. The registry broadcasts each frame's
// update, draws, purge and the detaches to every list.
class FXList {
 public:
  FXList() = default;
  virtual ~FXList() = default;
  FXList(const FXList&) = delete;
  FXList& operator=(const FXList&) = delete;

  virtual const char* GetName() const = 0;
  virtual FXList* GetObject() = 0;
  // Instances that follow the frame (the model) are released from it.
  virtual void DetachNode(Frame* node, float fadeSeconds) = 0;
  virtual void DetachModel(CompiledMesh* model, float fadeSeconds) = 0;
  // The polygon store is about to be deleted (its mesh goes): instances
  // that keep polygons in it let go of them now. Most kinds keep none.
  virtual void ReleaseStore(FxPolygonStore*) {}
  virtual void Update(int32_t frameNumber, float dt) = 0;
  // Draws the instances whose first or second code is the pass's.
  virtual void Draw(int32_t frameNumber, float dt, const char* pass) = 0;
  // Marks the pass as seen in this frame without drawing.
  virtual void MarkPassFrame(int32_t frameNumber, float dt, const char* pass) = 0;
  virtual void PurgeDead(int32_t frameNumber, float dt) = 0;
  // Draws into the debug overlay image (locked by the registry).
  virtual void DrawDebug(const char*) {}

  FXList* next = nullptr;
};

// A list with nothing to do in any slot but its name: the kinds fill in
// the slots they use.
class QuietFXList : public FXList {
 public:
  FXList* GetObject() override { return this; }
  void DetachNode(Frame*, float) override {}
  void DetachModel(CompiledMesh*, float) override {}
  void Update(int32_t, float) override {}
  void Draw(int32_t, float, const char*) override {}
  void MarkPassFrame(int32_t, float, const char*) override {}
  void PurgeDead(int32_t, float) override {}
};

// A manager whose generators are of class Generator (made from a name)
// and whose class name is `Generator::kManagerName`.
template <typename Generator>
class KindGenManager : public FXGenManager {
 public:
  KindGenManager() : FXGenManager(Generator::kManagerName) {}

 protected:
  FXGenerator* CreateGenerator(const std::string& generatorName) override { return new Generator(generatorName); }
};
