// The effect kinds' least forms; see effect_placeholders.h.
#include "fx/effect_placeholders.h"


PlaceholderGenManager::PlaceholderGenManager(const char* managerName, const char* generatorClass, bool withDefault)
    : FXGenManager(managerName), generatorClass_(generatorClass) {
  if (withDefault) GetOrCreate("DEFAULT");
}
