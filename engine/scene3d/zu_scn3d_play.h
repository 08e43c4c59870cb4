// Scene playback: the camera and the objects' matrices sampled from their
// key tracks at the scene's 16.16 counter (or blended between two counters).
//
// Track sampling, shared by the camera track and the objects' position and
// rotation tracks: with p = counter x speed in unsigned 32-bit arithmetic
// (it wraps), a track of n keys is sampled between key k = (p >> 16) mod n
// and the next key (the last wraps to key 0; one key gives itself) with the
// weight ((p >> 8) & 255) / 256. Object keys interpolate position and
// quaternion (zu_math_quaterninterpol); camera keys interpolate position and
// the three angles the short way round the 8192-step circle
// (zu_math_quaterninterpolposang).
//
// Update types: 0 camera at the scene counter; 1 camera blended from the
// second counter u2 to the scene counter by w (w unclamped); 2 objects at
// the scene counter; 3 objects blended from u2 to the scene counter by w
// (w <= 0 gives the pose at u2, w >= 1 the pose at the counter); 4 and above
// as 2 (the point blend of type 4 is the transform calls' work). A scene
// without camera keys keeps its camera on types 0 and 1.
//
// Per object (camera position E, camera matrix K, scene matrix S, custom
// matrix M): the counter copy; with keys, the animated pivot (through the
// parent's absolute matrix and position in a hierarchised scene, flag 0x1),
// the rotation of the pose quaternion replaced by M (scene flag 0x20) or
// multiplied as M x R (0x40), then the parent's absolute matrix applied, or
// the scene matrix (flag 0x2) to an object without a parent; the absolute
// position and matrix, the pivot in camera space K x (absolute - E), the
// sphere centre rotated like the pivot, and the object-to-camera matrix K x
// absolute matrix. In a hierarchised scene the roots are updated in
// root-list order and each descends to its children; otherwise every object
// from the last to the first, each as a root.
//
// Decisions of this module:
// - The walk down the hierarchy skips child and parent indices outside the
//   object list and stops deeper than the object count, so a damaged forest
//   cannot loop; it allocates nothing.
// - zu_scn3d_updateobj3dmatrix given an object that is not a row of the
//   scene updates it alone, as a root without children.
// - zu_scn3d_setcamera hands the masked angles to the driver.
#pragma once
#include <cstdint>

#include "zu_scn3d.h"

// Update types.
enum : int32_t {
    ZU_SCN3D_UPDATECAMERA = 0,
    ZU_SCN3D_UPDATECAMERABLEND = 1,
    ZU_SCN3D_UPDATEOBJ3D = 2,
    ZU_SCN3D_UPDATEOBJ3DBLEND = 3,
    ZU_SCN3D_UPDATEOBJ3DPOINTS = 4,
};

// The camera (types 0 and 1) or the objects (2 and above); timed as the
// profiler's transform element. Null is ignored.
void zu_scn3d_updatematrix(zu_tscn3d* scene, uint32_t u2, int32_t type, float weight);
// One object and, in a hierarchised scene, its descendants.
void zu_scn3d_updateobj3dmatrix(zu_tscn3d* scene, zu_tobj3d* object, uint32_t u2, int32_t type, float weight);
// Places the camera: position, angles masked to 0-8191 and their matrix;
// the driver's static camera when the renderer draws static geometry; the
// profiler's camera text "px=.. py=.. pz=.. ax=.. ay=.. az=..".
void zu_scn3d_setcamera(zu_tscn3d* scene, int32_t ax, int32_t ay, int32_t az, float x, float y, float z);
// The camera matrix of angles (8192 a turn, masked here) that scenes and
// worlds share.
void zu_scn3d_cameramatrix(zu_tmatrix* out, int32_t ax, int32_t ay, int32_t az);
// Hands a camera to the driver's static geometry (when the renderer draws
// it) and writes its position and angles, as given, into the profiler's
// camera line.
void zu_scn3d_reportcamera(int32_t ax, int32_t ay, int32_t az, float x, float y, float z);
