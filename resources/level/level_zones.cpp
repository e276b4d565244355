// Level object names carry their meaning by position: characters 0-1 the
// zone code, 3-5 the type code, 7-8 the second zone of a portal or door, and
// "PART" anywhere marks a piece of a zone. From them come the object flags,
// the zones, the zone graph through the portals, the doors and the mirrors.
#include "resources/level/level_data.h"
#include "resources/level/level_load_steps.h"

#include "platform/ascii.h"
#include "resources/level/level_tables.h"
#include "shell/fatal_error.h"
#include "weapons/object_actions.h"

#include <algorithm>

// Sorts the level's objects into zones by the codes in their names, in two passes over the paired
// render and collision nodes. ReadLevelObjectNames runs first: it upper-cases the names, sets the
// object flags and creates a zone for every "PART" object. LinkLevelZones then relies on those
// names, flags and zones to join portals, doors and other objects to the zones. The passes are
// separate because an object may name a zone whose "PART" object comes later in the list.
const std::string DoorTypeCodes = "ENC ENC DOR SSU SSD SSL SSR";

namespace {

void CheckNameLength(const std::string& name, size_t needed, const std::string& fileName) {
  if (name.size() < needed)
    RaiseGameError(0, "Level object name too short: \"" + name + "\" in " + fileName);
}

// Types not tested here both collide and are drawn. "TOI" is drawn without colliding, while "CCC"
// and "MIR" collide without being drawn.
uint32_t FlagsForType(const std::string& type) {
  uint32_t flags = kObjectCollides | kObjectDrawn;
  if (type == "TOI") flags = kObjectDrawn;
  if (type == "CCC") flags &= ~kObjectDrawn;
  if (type == "GUN") flags |= kObjectGun;
  if (type == "CAM") flags |= kObjectCamera;
  if (type == "MIR") flags = (flags & ~kObjectDrawn) | kObjectMirror;
  return flags;
}

void AddZoneMember(const std::string& code, MeshNode* node, int index) {
  ZoneEntry& entry = ZoneObjectLists[code];
  entry.code = code;
  entry.members.push_back(ZoneMember{node, index});
}

}  // namespace

void ReadLevelObjectNames(const std::string& fileName) {
  // Both passes pair the two objects' nodes by position, so the counts must agree before indexing
  // starts.
  if (LevelRenderObject.nodes.size() != LevelCollisionObject.nodes.size())
    RaiseGameError(0, "Level scene " + fileName + ": render and collision objects differ in number");
  int index = 0;
  for (size_t i = 0; i < LevelRenderObject.nodes.size(); ++i) {
    MeshNode* render = LevelRenderObject.nodes[i].get();
    MeshNode* collision = LevelCollisionObject.nodes[i].get();
    if (render->mesh) {
      std::string name = render->mesh->name;
      UpperCaseAscii(name);
      // Six characters are enough for the zone and type codes; the second zone's length is checked
      // only for portals and doors.
      CheckNameLength(name, 6, fileName);
      render->name = name;
      render->mesh->name = name;
      collision->name = name;
      // The collided copy of the mesh gets the same name: the stain camera
      // and the effect stores pick their objects by its first two letters,
      // compared with zone codes that are always upper-case.
      if (collision->mesh) collision->mesh->name = name;
      const std::string zone = name.substr(0, 2);
      const uint32_t flags = FlagsForType(name.substr(3, 3));
      render->objectFlags = flags;
      collision->objectFlags = flags;
      if (name.find("PART") != std::string::npos) {
        // Only a "PART" object creates a zone. The linking pass tests ZoneMap before adding
        // members, so objects with an unknown zone code join no zone list.
        ZoneMap[zone].code = zone;
        ZoneEntry& parts = ZonePartLists[zone];
        parts.code = zone;
        parts.members.push_back(ZoneMember{render, index});
      }
      RenderObjectEntries.push_back(ObjectNodeEntry{index, render});
    }
    // A node without mesh gets the entry number of the last meshed node before it, or -1 if there
    // was none: mesh, none, mesh gives 0, 0, 1.
    LevelObjectList.push_back(ObjectListEntry{render, int32_t(RenderObjectEntries.size()) - 1});
    ++index;
  }
}

void LinkLevelZones(const std::string& fileName) {
  for (size_t i = 0; i < LevelRenderObject.nodes.size(); ++i) {
    MeshNode* render = LevelRenderObject.nodes[i].get();
    MeshNode* collision = LevelCollisionObject.nodes[i].get();
    if (!render->mesh) continue;
    const std::string& name = render->name;
    const size_t at = DoorTypeCodes.find(name.substr(3, 3));
    // find returns the offset of the first match: "ENC" gives 0 and is a portal, "DOR" gives 8 and
    // is a door, like the codes after it. Reordering DoorTypeCodes would change this split.
    if (at != std::string::npos && at < 8) {
      CheckNameLength(name, 9, fileName);
      LinkPortalObject(int(i), render, collision);
      PortalObjectMap[name] = PortalObjectRef{render, 1};
    } else if (at != std::string::npos) {
      CheckNameLength(name, 9, fileName);
      AddDoorObject(int(i), render, collision);
    } else if (name.find("PART") == std::string::npos) {
      const std::string zone = name.substr(0, 2);
      if (ZoneMap.count(zone)) AddZoneMember(zone, render, int(i));
      if (render->objectFlags & kObjectMirror) {
        // The mirror's longer horizontal side picks its axis flag, and both copies of the object
        // carry it.
        const uint32_t side = IsObjectLongerAlongZ(int(i)) ? kObjectMirrorAlongZ : kObjectMirrorAlongX;
        render->objectFlags |= side;
        collision->objectFlags |= side;
      }
    }
  }
}

void AddDoorObject(int objectIndex, MeshNode* render, MeshNode* collision) {
  const std::string a = render->name.substr(0, 2);
  const std::string b = render->name.size() >= 9 ? render->name.substr(7, 2) : std::string();
  // The object is listed under both zones it touches, so it can be found from either side.
  if (ZoneMap.count(a)) AddZoneMember(a, render, objectIndex);
  if (ZoneMap.count(b)) AddZoneMember(b, render, objectIndex);
  render->objectFlags |= kObjectPortalOrDoor;
  if (collision) collision->objectFlags |= kObjectPortalOrDoor;
}

void LinkPortalObject(int objectIndex, MeshNode* render, MeshNode* collision) {
  const std::string a = render->name.substr(0, 2);
  const std::string b = render->name.size() >= 9 ? render->name.substr(7, 2) : std::string();
  auto za = ZoneMap.find(a);
  auto zb = ZoneMap.find(b);
  if (za != ZoneMap.end() && zb != ZoneMap.end()) {
    // The edge is stored in both directions, keyed by the portal's name: "AB ENC CD" gives AB a
    // way to CD and CD a way to AB. It needs both zones to exist, but the object is still
    // registered as a door below when one is unknown.
    za->second.portals[render->name] = b;
    zb->second.portals[render->name] = a;
  }
  AddDoorObject(objectIndex, render, collision);
}
