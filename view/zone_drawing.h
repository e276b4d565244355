// The drawing passes the scene drawing runs over what the zone walk found:
// the static geometry and objects in the lighting mode the player chose
// (HIGH: each node prelit or lightmapped, as the level marks it; LOW: the
// prelit colours; NONE: the material colours), then per visible zone its
// animated objects, characters, effects and pickups, the hero when his own
// zone was not walked, and the projectiles. Also the drawing of one object
// that the weapons and effects use, and the shading of a level node around
// a point that the scripts ask for.
//
// Everything here draws into the scene the caller has begun, with
// CurrentCamera and CurrentViewProjection set.
#pragma once

#include <cstdint>
#include <string>

class Frame;
class MeshNode;
class MeshObject;
struct VisibleObject;
struct Vec3;
struct ViewProjection;

// Lighting kind word bits of a level node.
constexpr uint32_t kLightingLightmapped = 0x2;
constexpr uint32_t kLightingPrelit = 0x4;

// The static geometry and objects of VisibleObjectList, each clipped to the
// rectangle of the zone view it was found in; the order alternates with
// the parity of FrameNumber.
void DrawZoneObjects();
// Lighting HIGH's draw of one node: prelit, or lightmapped (with a pass of
// the draw lights over it when there are any), or nothing.
void DrawZoneNodeHigh(MeshNode* node, int32_t objectIndex);
// One node of a reflection's walk, as lighting mode LOW draws it: its
// prelit colours when it has them, fogged by its flag, shaded around its
// point when the scripts ask (the view's state set by the caller).
void DrawReflectedZoneObject(const VisibleObject& entry);
// Per visible zone its animated objects, characters, effects and pickups;
// then the hero when his zone was not among them.
void DrawVisibleZones();
void DrawObjAnimsForPass(const std::string& passCode);
void DrawPersosInZone(const std::string& zone);
// The same, only the characters shown in mirrors.
void DrawMirrorPersosInZone(const std::string& zone);
// Advances the character's body state and draws it in its draw style.
void DrawPerso(int row);
void DrawPickupsInZone(const std::string& zone);
// Every projectile in use, its bullet's model tinted opaque white.
void DrawProjectiles();

// The first node of the object that has a mesh (flags kDrawSceneNode; fogged by
// its node's flag when fog is on).
void DrawObjectMainMesh(ViewProjection& view, MeshObject& object);
// The first node of the model that has a mesh, at `frame`, every vertex the
// colour (packed ARGB; its alpha also goes to the bind).
void DrawObjectMeshTinted(ViewProjection& view, Frame* frame, MeshObject& model, uint32_t colour);
// Draws the node once more as a translucent overlay whose vertices darken
// towards the point seen from the camera (the script's shade colour beyond
// 300 units, black within 20). Called right after the node's own draw,
// whose vertices it reuses.
void ShadeObjectAroundPoint(MeshNode* node, const Vec3& point, uint32_t colour);
