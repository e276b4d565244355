// What the blinking and the rotating light groups share: reading their
// references to lights, halos, projectors and meshes (two per kind, each
// list newest first, only generators of the expected class), and giving
// back the parts they started when they end.
#pragma once

#include <string>
#include <vector>

class FXGenerator;
class GenFile;
class HaloInstance;
class HaloLightFXList;
class ProjectorFXList;
class ProjectorInstance;
struct DynamicLight;

// The reference keys "<word>0" and "<word>1" of the selected section,
// looked up in the manager `managerName`; each generator found (and, with
// `className`, of that class) goes to the front of `out`. Empty values
// are skipped; unknown names too, with their diagnostic on the debug
// stream.
void ReadLightGroupReferences(GenFile& file, const char* word, const char* managerName, const char* kindWord,
                              const char* className, const std::string& owner, std::vector<FXGenerator*>* out);

// The same into a list of the kind's own generators.
template <class Generator>
void ReadTypedLightGroupReferences(GenFile& file, const char* word, const char* managerName, const char* kindWord,
                                   const char* className, const std::string& owner, std::vector<Generator*>* out) {
  std::vector<FXGenerator*> found;
  ReadLightGroupReferences(file, word, managerName, kindWord, className, owner, &found);
  out->reserve(out->size() + found.size());
  for (auto it = found.rbegin(); it != found.rend(); ++it) out->insert(out->begin(), static_cast<Generator*>(*it));
}

// The level's halo and projector lists; none between levels.
HaloLightFXList* LevelHaloList();
ProjectorFXList* LevelProjectorList();

// A light a group kept permanent: no longer so, no fade-out, off the frame
// it followed (keeping its place), so that it ends when its fade-in and
// hold are over. Nothing without the light groups.
void ReleaseGroupLight(DynamicLight* light);
// Removes the halos (the projectors) from the level's list.
void RemoveGroupHalos(const std::vector<HaloInstance*>& halos);
void RemoveGroupProjectors(const std::vector<ProjectorInstance*>& projectors);
