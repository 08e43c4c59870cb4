// A scene's object forest: queries, link and unlink, the conversion of the
// objects' quaternion keys between absolute and parent-relative form, the
// custom matrix type and the sort of the objects and their faces.
//
// Every object is a root (parent -1, listed once in the root list) or listed
// once in its parent's child list; following parent links never loops.
//
// Decisions of this module:
// - Link refuses a cycle (a child that is the parent or one of its
//   ancestors); the walks up the parent links and the pre-order walks stop
//   after as many steps as there are objects, so a damaged forest cannot
//   make them loop or overflow a stack.
// - The key conversions store each key with the track's sign pass (every two
//   consecutive rotations end with a non-negative dot product).
#pragma once
#include <cstdint>

#include "zu_scn3d.h"

int32_t zu_scn3d_getnbobj3d(zu_tscn3d* scene);
zu_tobj3d* zu_scn3d_getindexedobj3d(zu_tscn3d* scene, int32_t index);
zu_tobj3d* zu_scn3d_getnamedobj3d(zu_tscn3d* scene, const char* name);
int32_t zu_scn3d_getobj3dindex(zu_tscn3d* scene, zu_tobj3d* object);  // 0 when not in the scene
int32_t zu_scn3d_getnbparentobj3d(zu_tscn3d* scene);
int32_t zu_scn3d_getindexedparentobj3d(zu_tscn3d* scene, int32_t i);  // -1 out of range
int32_t zu_scn3d_getobj3dparent(zu_tscn3d* scene, int32_t index);
int32_t zu_scn3d_getobj3dnbchild(zu_tscn3d* scene, int32_t index);   // index -1: the roots
int32_t zu_scn3d_getobj3dchild(zu_tscn3d* scene, int32_t index, int32_t k);
int32_t zu_scn3d_isparentobj3d(zu_tscn3d* scene, int32_t object, int32_t ancestor);
void zu_scn3d_linkobj3d(zu_tscn3d* scene, int32_t child, int32_t parent);  // parent -1: make a root
void zu_scn3d_unlinkobj3d(zu_tscn3d* scene, int32_t index);
void zu_scn3d_hierarchyanim(zu_tscn3d* scene, int32_t on);
int32_t zu_scn3d_isanimhierarchised(zu_tscn3d* scene);
void zu_scn3d_hierarchyquatern(zu_tscn3d* scene);
void zu_scn3d_unhierarchyquatern(zu_tscn3d* scene);
void zu_scn3d_setcustommatrixtype(zu_tscn3d* scene, int32_t type);  // 32 replace, 64 multiply
int32_t zu_scn3d_sortobj3dcb(void* a, void* b, void* scene);
void zu_scn3d_sortobj3d(zu_tscn3d* scene);

// The objects in pre-order (each root in root-list order, then its children
// in child-list order, recursively), each at most once; n receives the
// count. The list is the caller's to free with zu_scn3d_freepreorder.
int32_t* zu_scn3d_getpreorder(zu_tscn3d* scene, int32_t* n);
void zu_scn3d_freepreorder(int32_t* list);
