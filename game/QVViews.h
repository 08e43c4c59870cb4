// The main job's two 3D views, drawn into the 2D screen before each frame is
// presented: one through the hardware back end (the game's default road),
// playing the forge's animated scene, and one through the software
// rasteriser, side by side over the test picture.
#pragma once
#include <cstdint>

// Makes the views' materials (a stand-in world of four checker textures and a
// glyph sheet from toolkit font 1) and the material font printed in both
// views, and loads the animated scene "scenes/anim.scn" from the disc (the
// hardware view goes without it when it is missing). Needs the screen mode
// and the toolkit installed.
void qv_views_install();

// Draws both views of this frame into the screen: the hardware view is
// rendered into the graphics processor's frame buffer (the scene installed
// on the driver, played at the frame's counter, frame x 0x4000, lit and
// displayed, then uninstalled) and read back into its box, the software view
// is rasterised straight into the screen in its own.
void qv_views_draw(int32_t frame);

// Frees what qv_views_install made, the scene among it (the renderer is left
// uninstalled).
void qv_views_uninstall();
