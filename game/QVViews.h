// The main job's two 3D views, drawn into the 2D screen before each frame is
// presented: one through the hardware back end (the game's default road),
// playing the forge's animated scene, and one through the software
// rasteriser, walking through the forge's world, side by side over the test
// picture.
#pragma once
#include <cstdint>

// The frames of the main job's run: the software view's walk from room A
// into room B takes them all (frame 0 in room A, this count - 1 in room B;
// later frames stay at the end).
constexpr int32_t kQvWalkFrames = 48;

// Makes the views' materials (a world of four checker textures and a glyph
// sheet from toolkit font 1) and the material font printed in both views,
// and loads the animated scene "scenes/anim.scn", the world
// "scenes/forgeworld.wld" and, with the world, the camera's path
// "paths/walk.pt3d" from the disc (the hardware view goes without the scene
// when it is missing; the software view draws immediate-mode shapes without
// the world, and walks in a straight line without the path). Needs the screen mode and the toolkit installed.
void qv_views_install();

// Draws both views of this frame into the screen: the hardware view is
// rendered into the graphics processor's frame buffer (the scene installed
// on the driver, played at the frame's counter, frame x 0x4000, lit and
// displayed, then uninstalled) and read back into its box, the software view
// is rasterised straight into the screen in its own (the world installed,
// its camera placed on the walk at this frame, the path sampled, drawn
// through its portals, then uninstalled).
void qv_views_draw(int32_t frame);

// The sector of the world that holds the software view's camera since the
// last frame drawn (0 room A, 1 room B, -1 outside both); -1 without the
// world.
int32_t qv_views_worldsector();

// Frees what qv_views_install made, the scene and the world among it (the
// renderer is left uninstalled).
void qv_views_uninstall();
