// Small levels built in code for the level tests: box meshes, a scene with
// two zones, portals, a door, a mirror and lights, and the files a level
// load reads (LEVELS.GEN on disk, Datas/Level<n>.gtz with the scene).
#pragma once

#include "resources/scene/scene_db.h"

#include <cstdint>

#include <string>
#include <vector>

// An axis-aligned box mesh centred on its origin, 8 vertices, 12 faces.
SceneMesh MakeBoxMesh(const std::string& name, Vec3 half);
// A root node showing `mesh` at `position`.
SceneNode MakeLevelNode(const std::string& name, const std::string& mesh, Vec3 position);
// A node under `parent` (none: "") showing `mesh` (none: ""); flags 1 makes
// it a skeleton node.
SceneNode MakeChildNode(const std::string& name, const std::string& parent, const std::string& mesh,
                        uint32_t flags = 0);

// The test level, objects in this order (node names o00 ...):
//  0 aa_sol_part  1 bb_sol_part  2 aa_enc_bb  3 aa_dor_cc  4 (no mesh)
//  5 aa_toi_01    6 aa_mir_01 (longer along z)  7 aa_gun_01  8 cc_enc_aa
//  9 aa_cam_01   10 bb_mir_02 (longer along x)
// and the lights "Ambient" (attenuation 50 at 0,0,0) and "Lamp" (25 at 100,0,0).
SceneDb MakeTestLevelScene();

struct ArchiveSourceDirectory;

// The script files of a level with no other script than "Main" (by default
// a lone END) into the level's archive directory: the fourteen lists, the
// .cfg and Main.dio.
void AddTestLevelScripts(ArchiveSourceDirectory& levelDirectory, int level,
                         const std::vector<uint32_t>& mainCode = {72});

// Writes Datas/GENs/LEVELS.GEN naming "DATAS\LEVEL<n>\LEVEL<n>.MAX" for
// level n, and Datas/Level<n>.gtz holding `sceneBytes` under that name with
// the extension .DB and the level's scripts (AddTestLevelScripts), below the
// current directory.
void WriteTestLevel(int level, const std::vector<uint8_t>& sceneBytes);
void WriteTestLevel(int level, const SceneDb& db);
// The test level under each of the numbers, with one LEVELS.GEN naming all
// and an empty trajectory archive Datas/Trajs<n>.gtz each: a level the game
// flow can load.
void WriteTestLevels(const std::vector<int>& levels);
