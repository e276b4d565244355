// Least forms of the effect kinds whose own work is still to come, so that
// start-up builds every manager and every level every list in the right
// order. A placeholder manager has its name (and "DEFAULT" where its kind
// has one), reads no definition file and starts nothing; a placeholder list
// has its name and does nothing in any slot. Each kind replaces its own.
#pragma once

#include "fx/fx_framework.h"

#include <string>

// A definition of a kind not built yet: it has a name and starts nothing.
class PlaceholderGenerator : public FXGenerator {
 public:
  PlaceholderGenerator(std::string generatorName, const char* className)
      : FXGenerator(std::move(generatorName)), className_(className) {}
  FXGenerator* GetObject() override { return this; }
  const char* GetClassName() const override { return className_; }

 private:
  const char* className_;
};

class PlaceholderGenManager : public FXGenManager {
 public:
  // `generatorClass` is what its generators' GetClassName returns.
  PlaceholderGenManager(const char* managerName, const char* generatorClass, bool withDefault);

 protected:
  FXGenerator* CreateGenerator(const std::string& generatorName) override {
    return new PlaceholderGenerator(generatorName, generatorClass_);
  }

 private:
  const char* generatorClass_;
};

class PlaceholderFXList : public QuietFXList {
 public:
  explicit PlaceholderFXList(const char* listName) : name_(listName) {}
  const char* GetName() const override { return name_; }

 private:
  const char* name_;
};

