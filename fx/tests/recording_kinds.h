// Stand-in effect kinds for the tests of the kinds that start others: each
// generator counts its plays and notes its name in a shared log.
#pragma once

#include "fx/fx_framework.h"

#include <string>

inline std::string& RecordingPlayLog() {
  static std::string log;
  return log;
}

class RecordingGenerator : public FXGenerator {
 public:
  RecordingGenerator(std::string n, const char* className = "RecordingGenerator")
      : FXGenerator(std::move(n)), className_(className) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return className_; }
  void Generate(FXSpawnInfo* info) override {
    ++plays;
    RecordingPlayLog() += name + " ";
    if (info) lastSpawn = *info;
  }
  int plays = 0;
  FXSpawnInfo lastSpawn;

 private:
  const char* className_;
};

// A manager of `managerName` whose generators report `className`.
class RecordingManager : public FXGenManager {
 public:
  explicit RecordingManager(const char* managerName, const char* className = "RecordingGenerator")
      : FXGenManager(managerName), className_(className) {}
  RecordingGenerator* Get(const char* n) { return static_cast<RecordingGenerator*>(GetOrCreate(n)); }

 protected:
  FXGenerator* CreateGenerator(const std::string& n) override { return new RecordingGenerator(n, className_); }

 private:
  const char* className_;
};
