// The generators of one effect kind's manager, found by exact name. Every
// kind keeps its own generator class, so the manager hands back that class
// without a cast.
#pragma once

#include "fx/fx_framework.h"

#include <memory>
#include <string>
#include <vector>

template <typename Generator>
class NamedGenManager : public FXGenManager {
 public:
  using FXGenManager::FXGenManager;

  // The generator whose name equals `generatorName` exactly; null when none.
  Generator* Find(const std::string& generatorName) const {
    for (const auto& g : generators_)
      if (g->name == generatorName) return g.get();
    return nullptr;
  }
  // That generator, made with its kind's defaults when there is none.
  Generator* GetOrCreate(const std::string& generatorName) {
    if (Generator* g = Find(generatorName)) return g;
    generators_.push_back(std::make_unique<Generator>(generatorName));
    count = int32_t(generators_.size());
    return generators_.back().get();
  }

 private:
  std::vector<std::unique_ptr<Generator>> generators_;
};
