// The life of a character row: loading it from its definition file, the
// resets, the free-row search, the presence tests, its removal and the
// script's kill. A row is free while its life is 0.
#pragma once

class CompiledMesh;
class GenFile;
struct Perso;

// Fills a row from "DATAS/GENs/<definitionName>.GEN". A file that cannot be
// opened, or that has no LIFE_POINT, DIRECTORY or NAME, leaves the row free
// and holding nothing.
void LoadPerso(int row, const char* instanceName, const char* definitionName);
// The script's load: the names at those positions of the level's character
// and GEN lists; CLASS "DEAD" clears flag 0x1000000. Positions outside the
// lists load nothing.
void LoadPersoByIndex(int instanceIndex, int definitionIndex, int row);
// The keys of a definition file into the row.
void ReadPersoKeys(int row, GenFile& file);
// Binds the skeleton nodes the definition names (and the hero's own).
void ReadPersoFrames(int row, GenFile& file);

// The AI's working values (also the first step of a load).
void ResetPersoAiValues(int row);
// The reset values of the record, the zone code "XX", the placement frame
// turned back to identity. What the model and the type binding gave the row
// stays.
void ResetPersoRecord(int row);
// One row as built (any type binding given back), then reset.
void ResetPersoRow(int row);
// Start-up: every row as built (any type binding given back), then reset.
void ResetAllPersoRows();
// The hero record's reset values (row 0, or a row with the player bit);
// the node pointers are left to ClearHeroNodePointers.
void ClearHeroState(int row);
// Clears the hero's eyebrow, left-arm and leg node pointers.
void ClearHeroNodePointers();

// The first row 0..63 whose life is 0 (row 0 included), else -1.
int FindFreePersoRow();
// Present: life not 0 and not out of play (dead bodies count). Alive:
// present and life above 1.
int IsPersoPresent(const Perso* perso);
int IsPersoAlive(const Perso* perso);
// The character's skin mesh: the mesh of the second model's second node,
// which the drawing draws over the skeleton and the hits and effects use;
// null for a model without one.
CompiledMesh* PersoSkinMesh(const Perso& perso);
// 1 while the position's X is finite; otherwise a row in use takes 10000
// damage points and the result is 0.
int CheckPersoPosValid(Perso* perso);

// Empties a row: what it holds of the shared models, animations, effects,
// projectiles, trajectory players and scripts is given back.
void RemovePerso(int row);
// Kills the character and lets the next removal pass take the body.
void KillPersoByScript(int row);
