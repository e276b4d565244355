// What the effects let go of when a model goes away (a character removed
// from its row): the lists release whatever follows its mesh or one of its
// node frames and the mesh's polygon store goes, the emitters on its nodes
// end at once, before the nodes are freed, and those on its mesh are told
// to end. A killed character's body stays for a while: its effects only
// fade and its store stays (the registry's and the emitter list's own
// calls).
#pragma once

#include <initializer_list>

class CompiledMesh;
class MeshObject;

// `mesh` (none: no mesh) and every node frame of `objects` are about to go.
void ReleaseModelEffects(CompiledMesh* mesh, std::initializer_list<const MeshObject*> objects);
